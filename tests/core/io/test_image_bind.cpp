#include "core/io/image.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_image_bind_local {

std::string text(const StringName &p_name) {
	return String(p_name).utf8().get_data();
}

// The order scripts and extensions see the methods in is part of the interface.
TEST(ImageBind, MethodsAreListedInRegistrationOrder) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("Image", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		names.push_back(text(m.name));
	}
	const std::vector<std::string> expected = {"get_width",
											   "get_height",
											   "get_size",
											   "has_mipmaps",
											   "get_format",
											   "get_data",
											   "get_data_size",
											   "convert",
											   "get_mipmap_count",
											   "get_mipmap_offset",
											   "resize_to_po2",
											   "resize",
											   "shrink_x2",
											   "crop",
											   "flip_x",
											   "flip_y",
											   "generate_mipmaps",
											   "clear_mipmaps",
											   "create",
											   "create_empty",
											   "create_from_data",
											   "set_data",
											   "is_empty",
											   "load",
											   "load_from_file",
											   "save_png",
											   "save_png_to_buffer",
											   "save_jpg",
											   "save_jpg_to_buffer",
											   "save_exr",
											   "save_exr_to_buffer",
											   "save_dds",
											   "save_dds_to_buffer",
											   "save_webp",
											   "save_webp_to_buffer",
											   "detect_alpha",
											   "is_invisible",
											   "detect_used_channels",
											   "compress",
											   "compress_from_channels",
											   "decompress",
											   "is_compressed",
											   "rotate_90",
											   "rotate_180",
											   "fix_alpha_edges",
											   "premultiply_alpha",
											   "srgb_to_linear",
											   "linear_to_srgb",
											   "normal_map_to_xy",
											   "rgbe_to_srgb",
											   "bump_map_to_normal_map",
											   "compute_image_metrics",
											   "blit_rect",
											   "blit_rect_mask",
											   "blend_rect",
											   "blend_rect_mask",
											   "fill",
											   "fill_rect",
											   "get_used_rect",
											   "get_region",
											   "copy_from",
											   "_set_data",
											   "_get_data",
											   "get_pixelv",
											   "get_pixel",
											   "set_pixelv",
											   "set_pixel",
											   "adjust_bcs",
											   "load_png_from_buffer",
											   "load_jpg_from_buffer",
											   "load_webp_from_buffer",
											   "load_tga_from_buffer",
											   "load_bmp_from_buffer",
											   "load_ktx_from_buffer",
											   "load_dds_from_buffer",
											   "load_exr_from_buffer",
											   "load_svg_from_buffer",
											   "load_svg_from_string"};
	EXPECT_EQ(names, expected);
}

TEST(ImageBind, EnumerationsConstantsAndProperty) {
	List<StringName> enums;
	ClassDB::get_enum_list("Image", &enums, true);
	std::vector<std::string> enum_names;
	for (const StringName &e : enums) {
		enum_names.push_back(text(e));
	}
	EXPECT_EQ(enum_names, (std::vector<std::string>{"Format", "Interpolation", "AlphaMode", "CompressMode",
													"UsedChannels", "CompressSource", "ASTCFormat"}));
	struct Constant {
		const char *name;
		int64_t value;
		const char *enumeration;
	};
	const Constant constants[] = {{"MAX_WIDTH", 16777216, ""},
								  {"MAX_HEIGHT", 16777216, ""},
								  {"FORMAT_RGBA16I", 46, "Format"},
								  {"FORMAT_MAX", 47, "Format"},
								  {"INTERPOLATE_LANCZOS", 4, "Interpolation"},
								  {"COMPRESS_MAX", 5, "CompressMode"},
								  {"COMPRESS_SOURCE_NORMAL", 2, "CompressSource"},
								  {"ASTC_FORMAT_8x8", 1, "ASTCFormat"}};
	for (const Constant &c : constants) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("Image", c.name, &found), c.value) << c.name;
		EXPECT_TRUE(found) << c.name;
		EXPECT_EQ(text(ClassDB::get_integer_constant_enum("Image", c.name, true)), c.enumeration) << c.name;
	}
	EXPECT_FALSE(ClassDB::has_integer_constant("Image", "COMPRESS_SOURCE_MAX"));

	List<PropertyInfo> properties;
	ClassDB::get_property_list("Image", &properties, true);
	ASSERT_EQ(properties.size(), 1);
	EXPECT_EQ(text(properties.front()->get().name), "data");
	EXPECT_EQ(properties.front()->get().usage, uint32_t(PROPERTY_USAGE_STORAGE));
}

// Calls from scripts: default arguments fill in, and a missing required one is refused.
TEST(ImageBind, ScriptCallsUseTheDefaults) {
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	image->set_pixel(0, 0, Color(1, 1, 1));
	Ref<Image> direct = Image::create_from_data(2, 2, false, Image::FORMAT_L8, image->get_data());
	direct->resize(4, 4, Image::INTERPOLATE_BILINEAR);
	image->call("resize", 4, 4);
	EXPECT_TRUE(image->get_data() == direct->get_data());

	const Ref<Image> compared = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	const Variant other(compared.ptr());
	const Variant *args[] = {&other};
	Callable::CallError error;
	image->callp("compute_image_metrics", args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);

	EXPECT_EQ(int(image->call("get_mipmap_count")), 0);
	EXPECT_EQ(Vector2i(image->call("get_size")), Vector2i(4, 4));
	EXPECT_EQ(int(image->call("generate_mipmaps")), int(OK));
	EXPECT_TRUE(bool(image->call("has_mipmaps")));
	MethodBind *create = ClassDB::get_method("Image", "create");
	ASSERT_NE(create, nullptr);
	EXPECT_TRUE(create->is_static());
	EXPECT_EQ(create->get_argument_count(), 4);
}

} // namespace test_image_bind_local
