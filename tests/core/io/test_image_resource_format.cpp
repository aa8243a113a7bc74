#include "core/io/image_resource_format.h"

#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/templates/list.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace test_image_resource_format_local {

// Decodes the bytes left in the file as a one-row L8 image; "bad" data fails.
class RemainderImageLoader : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override {
		const int remaining = int(p_file->get_length() - p_file->get_position());
		if (p_flags != FLAG_NONE || p_scale != 1.0f || p_file->get_8() == 'x') {
			return ERR_FILE_CORRUPT;
		}
		p_image->initialize_data(remaining, 1, false, Image::FORMAT_L8);
		return OK;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back("zvt"); }
};

std::string image_file(const std::string &p_magic, const std::string &p_extension, const std::string &p_data) {
	std::string bytes = p_magic;
	const uint32_t length = uint32_t(p_extension.size());
	for (int shift = 0; shift < 32; shift += 8) {
		bytes.push_back(char((length >> shift) & 0xFF));
	}
	return bytes + p_extension + p_data;
}

class ImageResourceFormatTest : public FileFixtureTest {
protected:
	Ref<RemainderImageLoader> image_loader;
	Ref<ResourceFormatLoaderImage> format;

	void SetUp() override {
		FileFixtureTest::SetUp();
		format.instantiate();
		image_loader.instantiate();
		ImageLoader::register_loader(image_loader);
	}
	void TearDown() override {
		ImageLoader::unregister_loader(image_loader);
		FileFixtureTest::TearDown();
	}
};

TEST_F(ImageResourceFormatTest, LoadsTheEmbeddedImageOrReportsWhy) {
	struct Case {
		const char *name;
		std::string bytes;
		Error error;
		int width; // 0 when nothing loads
		bool reported;
	};
	const Case cases[] = {
			{"plain.image", image_file("ZVIM", "zvt", "abcd"), OK, 4, false},
			{"capital.image", image_file("ZVIM", "ZVT", "ab"), OK, 2, false},
			{"empty_ext.image", image_file("ZVIM", "", "ab"), ERR_FILE_UNRECOGNIZED, 0, true},
			{"other_ext.image", image_file("ZVIM", "png", "ab"), ERR_FILE_UNRECOGNIZED, 0, true},
			{"magic.image", image_file("ZVIX", "zvt", "ab"), ERR_FILE_UNRECOGNIZED, 0, true},
			{"short.image", "ZV", ERR_FILE_UNRECOGNIZED, 0, true},
			{"corrupt.image", image_file("ZVIM", "zvt", "xy"), ERR_FILE_CORRUPT, 0, false},
	};
	for (const Case &c : cases) {
		write_bytes(c.name, c.bytes);
		ErrorCapture capture;
		Error err = FAILED;
		const Ref<Image> image = format->load(host(c.name), String(), &err);
		EXPECT_EQ(err, c.error) << c.name;
		EXPECT_EQ(image.is_valid(), c.width > 0) << c.name;
		if (image.is_valid()) {
			EXPECT_EQ(image->get_width(), c.width) << c.name;
		}
		const std::vector<std::string> expected =
				c.reported ? std::vector<std::string>{"Method/function failed. Returning: Ref<Resource>()"}
						   : std::vector<std::string>{};
		EXPECT_EQ(capture.get_shown_errors(), expected) << c.name;
	}

	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(format->load(host("missing.image"), String(), &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

TEST_F(ImageResourceFormatTest, NamesItsTypeAndExtension) {
	List<String> extensions;
	format->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "image");
	EXPECT_TRUE(format->handles_type("Image"));
	EXPECT_FALSE(format->handles_type("image"));
	EXPECT_EQ(format->get_resource_type("res://a.IMAGE"), "Image");
	EXPECT_EQ(format->get_resource_type("res://a.png"), "");
}

} // namespace test_image_resource_format_local
