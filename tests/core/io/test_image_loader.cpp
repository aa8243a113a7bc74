#include "core/io/image_loader.h"

#include "core/io/image.h"
#include "core/templates/list.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_image_loader_local {

// A format loader for tests: answers a fixed result and records its calls.
class ScriptedImageLoader : public ImageFormatLoader {
public:
	String extension;
	Error result = OK;
	int calls = 0;

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t, float) override {
		calls++;
		if (result == OK) {
			p_image->initialize_data(int(p_file->get_length()), 1, false, Image::FORMAT_L8);
		}
		return result;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back(extension); }
};

Ref<ScriptedImageLoader> scripted(const char *p_extension, Error p_result) {
	Ref<ScriptedImageLoader> loader;
	loader.instantiate();
	loader->extension = p_extension;
	loader->result = p_result;
	return loader;
}

class ImageLoaderTest : public FileFixtureTest {
protected:
	std::vector<Ref<ScriptedImageLoader>> registered;

	Ref<ScriptedImageLoader> add(const char *p_extension, Error p_result) {
		registered.push_back(scripted(p_extension, p_result));
		ImageLoader::register_loader(registered.back());
		return registered.back();
	}
	void TearDown() override {
		for (const Ref<ScriptedImageLoader> &loader : registered) {
			ImageLoader::unregister_loader(loader);
		}
		FileFixtureTest::TearDown();
	}
};

TEST_F(ImageLoaderTest, ExtensionsMatchIgnoringCaseInRegistrationOrder) {
	Ref<ScriptedImageLoader> first = add("zvt", ERR_FILE_UNRECOGNIZED);
	Ref<ScriptedImageLoader> second = add("ZVT", OK);
	write_bytes("picture.Zvt", "abc");
	Ref<Image> image;
	image.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(ImageLoader::load_image(host("picture.Zvt"), image), OK);
	EXPECT_EQ(first->calls, 1);
	EXPECT_EQ(second->calls, 1);
	EXPECT_EQ(image->get_width(), 3);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "Error loading image: '" + std::string(host("picture.Zvt").utf8().get_data()) + "'.");
}

TEST_F(ImageLoaderTest, AnErrorOtherThanUnrecognizedEndsTheSearch) {
	Ref<ScriptedImageLoader> first = add("zvt", ERR_FILE_CORRUPT);
	Ref<ScriptedImageLoader> second = add("zvt", OK);
	write_bytes("a.zvt", "x");
	write_bytes("archive.tar.gz", "x");
	Ref<Image> image;
	image.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(ImageLoader::load_image(host("a.zvt"), image), ERR_FILE_CORRUPT);
	EXPECT_EQ(second->calls, 0);
	EXPECT_EQ(ImageLoader::load_image(host("archive.tar.gz"), image), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(ImageLoader::load_image(host("missing.zvt"), image), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(ImageLoader::load_image(host("a.zvt"), Ref<Image>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors().back(), "Can't load an image: invalid Image object.");
	EXPECT_TRUE(image->is_empty());
}

TEST_F(ImageLoaderTest, UnregisteringRemovesOneEntry) {
	Ref<ScriptedImageLoader> loader = add("zvt", ERR_FILE_UNRECOGNIZED);
	ImageLoader::register_loader(loader);
	ImageLoader::unregister_loader(loader);
	write_bytes("b.zvt", "x");
	Ref<Image> image;
	image.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(ImageLoader::load_image(host("b.zvt"), image), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(loader->calls, 1);
}

} // namespace test_image_loader_local
