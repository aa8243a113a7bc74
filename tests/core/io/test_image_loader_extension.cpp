#include "core/io/image_loader_extension.h"

#include "core/io/image.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_image_loader_extension_local {

using ImageLoaderExtensionTest = ResourceProjectTest;

TEST_F(ImageLoaderExtensionTest, WithoutHooksNothingIsRecognisedOrLoaded) {
	Ref<ImageFormatLoaderExtension> loader;
	loader.instantiate();
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	EXPECT_TRUE(extensions.is_empty());
	Ref<Image> image;
	image.instantiate();
	EXPECT_EQ(loader->load_image(image, Ref<FileAccess>(), 0, 1.0f), ERR_UNAVAILABLE);
}

// A script loader that reads "W H" text files as grey images, registered and
// unregistered by the script's own calls.
TEST_F(ImageLoaderExtensionTest, AScriptLoaderJoinsTheRegistryAndLoads) {
	Ref<TableScript> script;
	script.instantiate();
	script->answer("_get_recognized_extensions", PackedStringArray{"wh"});
	std::vector<std::string> calls;
	script->methods["_load_image"] = {
			[&calls](TableScriptInstance &, const Variant **p_args, int, Callable::CallError &r_error) {
				r_error.error = Callable::CallError::CALL_OK;
				Image *image = Object::cast_to<Image>(p_args[0]->get_validated_object());
				FileAccess *file = Object::cast_to<FileAccess>(p_args[1]->get_validated_object());
				calls.push_back((p_args[2]->stringify() + " " + p_args[3]->stringify()).utf8().get_data());
				const Vector<String> size = file->get_line().split(" ");
				if (size.size() != 2) {
					return Variant(int64_t(ERR_FILE_CORRUPT));
				}
				image->initialize_data(size[0].to_int(), size[1].to_int(), false, Image::FORMAT_L8);
				return Variant(int64_t(OK));
			},
			4, false};
	Ref<ImageFormatLoaderExtension> loader;
	loader.instantiate();
	loader->set_script(Variant(script.ptr()));
	loader->call("add_format_loader");
	write_file("a.wh", "3 2\n");
	write_file("bad.wh", "x\n");

	Ref<Image> image;
	image.instantiate();
	EXPECT_EQ(ImageLoader::load_image("res://a.wh", image, Ref<FileAccess>(), ImageFormatLoader::FLAG_CONVERT_COLORS,
									  0.5f),
			  OK);
	EXPECT_EQ(image->get_width(), 3);
	EXPECT_EQ(image->get_height(), 2);
	EXPECT_EQ(calls, std::vector<std::string>{"2 0.5"});
	{
		ErrorCapture capture;
		EXPECT_EQ(ImageLoader::load_image("res://bad.wh", image), ERR_FILE_CORRUPT);
		EXPECT_EQ(capture.get_shown_errors().back(), "Error loading image: 'res://bad.wh'.");
	}

	loader->call("remove_format_loader");
	EXPECT_EQ(ImageLoader::load_image("res://a.wh", image), ERR_FILE_UNRECOGNIZED);
}

} // namespace test_image_loader_extension_local
