#include "core/io/image.h"

#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_image_copy_local {

Dictionary rgb565_form() {
	Ref<Image> image = Image::create_empty(2, 1, false, Image::FORMAT_RGB565);
	image->set_pixel(1, 0, Color(1, 0, 0));
	return image->_get_data();
}

TEST(ImageCopy, DictionaryFormRoundTripsByFormatName) {
	const Dictionary form = rgb565_form();
	EXPECT_EQ(int64_t(form[String("width")]), 2);
	EXPECT_EQ(String(form[String("format")]), String("RGBA5551"));
	EXPECT_FALSE(bool(form[String("mipmaps")]));
	EXPECT_EQ(PackedByteArray(form[String("data")]).size(), 4);

	Ref<Image> copy;
	copy.instantiate();
	copy->_set_data(form);
	EXPECT_EQ(copy->get_format(), Image::FORMAT_RGB565);
	EXPECT_EQ(copy->get_pixel(1, 0), Color(1, 0, 0));

	// Mipmaps given as an integer count as true.
	Dictionary with_chain = rgb565_form();
	with_chain[String("mipmaps")] = 1;
	with_chain[String("data")] = PackedByteArray(Image::create_empty(2, 1, true, Image::FORMAT_RGB565)->get_data());
	copy->_set_data(with_chain);
	EXPECT_TRUE(copy->has_mipmaps());
}

TEST(ImageCopy, BadFormsReportAndChangeNothing) {
	const struct {
		const char *erase[2];
		const char *format;
		const char *error;
	} cases[] = {
			{{"height", "data"}, nullptr, "Condition \"!p_data.has(\"height\")\" is true."},
			{{"mipmaps", nullptr}, nullptr, "Condition \"!p_data.has(\"mipmaps\")\" is true."},
			{{nullptr, nullptr}, "RGB565", "Condition \"ddformat == FORMAT_MAX\" is true."},
	};
	for (const auto &c : cases) {
		Dictionary form = rgb565_form();
		for (const char *key : c.erase) {
			if (key) {
				form.erase(String(key));
			}
		}
		if (c.format) {
			form[String("format")] = String(c.format);
		}
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		ErrorCapture capture;
		image->_set_data(form);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, c.error);
		EXPECT_EQ(image->get_width(), 1);
	}
}

TEST(ImageCopy, CopiesShareBytesUntilWritten) {
	Ref<Image> a = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	Ref<Image> b;
	b.instantiate();
	b->copy_internals_from(a);
	b->set_pixel(0, 0, Color(1, 1, 1));
	EXPECT_EQ(a->get_pixel(0, 0), Color(0, 0, 0));
	EXPECT_EQ(b->get_pixel(0, 0).r, 1.0f);

	ErrorCapture capture;
	b->copy_internals_from(Ref<Image>());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Cannot copy image internals: invalid Image object."}));
	EXPECT_EQ(b->get_width(), 2);

	Ref<Image> empty;
	empty.instantiate();
	EXPECT_EQ(empty->ptrw(), nullptr);
}

TEST(ImageCopy, ExtractsOneMipLevel) {
	Ref<Image> image = Image::create_empty(8, 8, true, Image::FORMAT_RGBA8);
	image->fill(Color(0, 0, 1, 1));
	Ref<Image> level = image->extract_mipmap_image(1);
	EXPECT_EQ(level->get_width(), 4);
	EXPECT_EQ(level->get_data_size(), 64);
	EXPECT_FALSE(level->has_mipmaps());
	EXPECT_EQ(level->get_pixel(3, 3), Color(0, 0, 1, 1));

	ErrorCapture capture;
	EXPECT_TRUE(image->extract_mipmap_image(5).is_null());
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

} // namespace test_image_copy_local
