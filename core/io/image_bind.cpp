// Image's script interface: its methods, the "data" property, two constants
// and seven enumerations, registered in the order the class database lists them.

#include "core/io/image.h"

#include "core/math/rect2i.h"
#include "core/math/vector2i.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/dictionary.h"

namespace image_bind_local {

void bind_queries_and_geometry() {
	ClassDB::bind_method("get_width", &Image::get_width);
	ClassDB::bind_method("get_height", &Image::get_height);
	ClassDB::bind_method("get_size", &Image::get_size);
	ClassDB::bind_method("has_mipmaps", &Image::has_mipmaps);
	ClassDB::bind_method("get_format", &Image::get_format);
	ClassDB::bind_method("get_data", &Image::get_data);
	ClassDB::bind_method("get_data_size", &Image::get_data_size);
	ClassDB::bind_method("convert", &Image::convert);
	ClassDB::bind_method("get_mipmap_count", &Image::get_mipmap_count);
	ClassDB::bind_method("get_mipmap_offset", &Image::get_mipmap_offset);
	ClassDB::bind_method("resize_to_po2", &Image::resize_to_po2, false, int(Image::INTERPOLATE_BILINEAR));
	ClassDB::bind_method("resize", &Image::resize, int(Image::INTERPOLATE_BILINEAR));
	ClassDB::bind_method("shrink_x2", &Image::shrink_x2);
	ClassDB::bind_method("crop", &Image::crop);
	ClassDB::bind_method("flip_x", &Image::flip_x);
	ClassDB::bind_method("flip_y", &Image::flip_y);
	ClassDB::bind_method("generate_mipmaps", &Image::generate_mipmaps, false);
	ClassDB::bind_method("clear_mipmaps", &Image::clear_mipmaps);
	ClassDB::bind_static_method("Image", "create", &Image::create_empty);
	ClassDB::bind_static_method("Image", "create_empty", &Image::create_empty);
	ClassDB::bind_static_method("Image", "create_from_data", &Image::create_from_data);
	ClassDB::bind_method("set_data", &Image::set_data);
	ClassDB::bind_method("is_empty", &Image::is_empty);
}

void bind_files() {
	ClassDB::bind_method("load", &Image::load);
	ClassDB::bind_static_method("Image", "load_from_file", &Image::load_from_file);
	ClassDB::bind_method("save_png", &Image::save_png);
	ClassDB::bind_method("save_png_to_buffer", &Image::save_png_to_buffer);
	ClassDB::bind_method("save_jpg", &Image::save_jpg, 0.75f);
	ClassDB::bind_method("save_jpg_to_buffer", &Image::save_jpg_to_buffer, 0.75f);
	ClassDB::bind_method("save_exr", &Image::save_exr, false, false, -1.0f);
	ClassDB::bind_method("save_exr_to_buffer", &Image::save_exr_to_buffer, false, false, -1.0f);
	ClassDB::bind_method("save_dds", &Image::save_dds);
	ClassDB::bind_method("save_dds_to_buffer", &Image::save_dds_to_buffer);
	ClassDB::bind_method("save_webp", &Image::save_webp, false, 0.75f);
	ClassDB::bind_method("save_webp_to_buffer", &Image::save_webp_to_buffer, false, 0.75f);
}

void bind_colour_and_composition() {
	ClassDB::bind_method("detect_alpha", &Image::detect_alpha);
	ClassDB::bind_method("is_invisible", &Image::is_invisible);
	ClassDB::bind_method("detect_used_channels", &Image::detect_used_channels, int(Image::COMPRESS_SOURCE_GENERIC));
	ClassDB::bind_method("compress", &Image::compress, int(Image::COMPRESS_SOURCE_GENERIC),
						 int(Image::ASTC_FORMAT_4x4));
	ClassDB::bind_method("compress_from_channels", &Image::_compress_from_channels, int(Image::ASTC_FORMAT_4x4));
	ClassDB::bind_method("decompress", &Image::decompress);
	ClassDB::bind_method("is_compressed", &Image::is_compressed);
	ClassDB::bind_method("rotate_90", &Image::rotate_90);
	ClassDB::bind_method("rotate_180", &Image::rotate_180);
	ClassDB::bind_method("fix_alpha_edges", &Image::fix_alpha_edges);
	ClassDB::bind_method("premultiply_alpha", &Image::premultiply_alpha);
	ClassDB::bind_method("srgb_to_linear", &Image::srgb_to_linear);
	ClassDB::bind_method("linear_to_srgb", &Image::linear_to_srgb);
	ClassDB::bind_method("normal_map_to_xy", &Image::normal_map_to_xy);
	ClassDB::bind_method("rgbe_to_srgb", &Image::rgbe_to_srgb);
	ClassDB::bind_method("bump_map_to_normal_map", &Image::bump_map_to_normal_map, 1.0f);
	ClassDB::bind_method("compute_image_metrics", &Image::compute_image_metrics);
	ClassDB::bind_method("blit_rect", &Image::blit_rect);
	ClassDB::bind_method("blit_rect_mask", &Image::blit_rect_mask);
	ClassDB::bind_method("blend_rect", &Image::blend_rect);
	ClassDB::bind_method("blend_rect_mask", &Image::blend_rect_mask);
	ClassDB::bind_method("fill", &Image::fill);
	ClassDB::bind_method("fill_rect", &Image::fill_rect);
	ClassDB::bind_method("get_used_rect", &Image::get_used_rect);
	ClassDB::bind_method("get_region", &Image::get_region);
	ClassDB::bind_method("copy_from", &Image::copy_internals_from);
	ClassDB::bind_method("_set_data", &Image::_set_data);
	ClassDB::bind_method("_get_data", &Image::_get_data);
	ClassDB::bind_method("get_pixelv", &Image::get_pixelv);
	ClassDB::bind_method("get_pixel", &Image::get_pixel);
	ClassDB::bind_method("set_pixelv", &Image::set_pixelv);
	ClassDB::bind_method("set_pixel", &Image::set_pixel);
	ClassDB::bind_method("adjust_bcs", &Image::adjust_bcs);
}

void bind_buffer_loaders() {
	ClassDB::bind_method("load_png_from_buffer", &Image::load_png_from_buffer);
	ClassDB::bind_method("load_jpg_from_buffer", &Image::load_jpg_from_buffer);
	ClassDB::bind_method("load_webp_from_buffer", &Image::load_webp_from_buffer);
	ClassDB::bind_method("load_tga_from_buffer", &Image::load_tga_from_buffer);
	ClassDB::bind_method("load_bmp_from_buffer", &Image::load_bmp_from_buffer);
	ClassDB::bind_method("load_ktx_from_buffer", &Image::load_ktx_from_buffer);
	ClassDB::bind_method("load_dds_from_buffer", &Image::load_dds_from_buffer);
	ClassDB::bind_method("load_exr_from_buffer", &Image::load_exr_from_buffer);
	ClassDB::bind_method("load_svg_from_buffer", &Image::load_svg_from_buffer, 1.0f);
	ClassDB::bind_method("load_svg_from_string", &Image::load_svg_from_string, 1.0f);
}

} // namespace image_bind_local

using namespace image_bind_local;

void Image::_bind_methods() {
	bind_queries_and_geometry();
	bind_files();
	bind_colour_and_composition();
	bind_buffer_loaders();
	ClassDB::add_property(
			get_class_static(),
			PropertyInfo(Variant::DICTIONARY, "data", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_STORAGE),
			"_set_data", "_get_data");
	BIND_CONSTANT(MAX_WIDTH);
	BIND_CONSTANT(MAX_HEIGHT);
	BIND_ENUM_CONSTANT(FORMAT_L8);
	BIND_ENUM_CONSTANT(FORMAT_LA8);
	BIND_ENUM_CONSTANT(FORMAT_R8);
	BIND_ENUM_CONSTANT(FORMAT_RG8);
	BIND_ENUM_CONSTANT(FORMAT_RGB8);
	BIND_ENUM_CONSTANT(FORMAT_RGBA8);
	BIND_ENUM_CONSTANT(FORMAT_RGBA4444);
	BIND_ENUM_CONSTANT(FORMAT_RGB565);
	BIND_ENUM_CONSTANT(FORMAT_RF);
	BIND_ENUM_CONSTANT(FORMAT_RGF);
	BIND_ENUM_CONSTANT(FORMAT_RGBF);
	BIND_ENUM_CONSTANT(FORMAT_RGBAF);
	BIND_ENUM_CONSTANT(FORMAT_RH);
	BIND_ENUM_CONSTANT(FORMAT_RGH);
	BIND_ENUM_CONSTANT(FORMAT_RGBH);
	BIND_ENUM_CONSTANT(FORMAT_RGBAH);
	BIND_ENUM_CONSTANT(FORMAT_RGBE9995);
	BIND_ENUM_CONSTANT(FORMAT_DXT1);
	BIND_ENUM_CONSTANT(FORMAT_DXT3);
	BIND_ENUM_CONSTANT(FORMAT_DXT5);
	BIND_ENUM_CONSTANT(FORMAT_RGTC_R);
	BIND_ENUM_CONSTANT(FORMAT_RGTC_RG);
	BIND_ENUM_CONSTANT(FORMAT_BPTC_RGBA);
	BIND_ENUM_CONSTANT(FORMAT_BPTC_RGBF);
	BIND_ENUM_CONSTANT(FORMAT_BPTC_RGBFU);
	BIND_ENUM_CONSTANT(FORMAT_ETC);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_R11);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_R11S);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RG11);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RG11S);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RGB8);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RGBA8);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RGB8A1);
	BIND_ENUM_CONSTANT(FORMAT_ETC2_RA_AS_RG);
	BIND_ENUM_CONSTANT(FORMAT_DXT5_RA_AS_RG);
	BIND_ENUM_CONSTANT(FORMAT_ASTC_4x4);
	BIND_ENUM_CONSTANT(FORMAT_ASTC_4x4_HDR);
	BIND_ENUM_CONSTANT(FORMAT_ASTC_8x8);
	BIND_ENUM_CONSTANT(FORMAT_ASTC_8x8_HDR);
	BIND_ENUM_CONSTANT(FORMAT_R16);
	BIND_ENUM_CONSTANT(FORMAT_RG16);
	BIND_ENUM_CONSTANT(FORMAT_RGB16);
	BIND_ENUM_CONSTANT(FORMAT_RGBA16);
	BIND_ENUM_CONSTANT(FORMAT_R16I);
	BIND_ENUM_CONSTANT(FORMAT_RG16I);
	BIND_ENUM_CONSTANT(FORMAT_RGB16I);
	BIND_ENUM_CONSTANT(FORMAT_RGBA16I);
	BIND_ENUM_CONSTANT(FORMAT_MAX);
	BIND_ENUM_CONSTANT(INTERPOLATE_NEAREST);
	BIND_ENUM_CONSTANT(INTERPOLATE_BILINEAR);
	BIND_ENUM_CONSTANT(INTERPOLATE_CUBIC);
	BIND_ENUM_CONSTANT(INTERPOLATE_TRILINEAR);
	BIND_ENUM_CONSTANT(INTERPOLATE_LANCZOS);
	BIND_ENUM_CONSTANT(ALPHA_NONE);
	BIND_ENUM_CONSTANT(ALPHA_BIT);
	BIND_ENUM_CONSTANT(ALPHA_BLEND);
	BIND_ENUM_CONSTANT(COMPRESS_S3TC);
	BIND_ENUM_CONSTANT(COMPRESS_ETC);
	BIND_ENUM_CONSTANT(COMPRESS_ETC2);
	BIND_ENUM_CONSTANT(COMPRESS_BPTC);
	BIND_ENUM_CONSTANT(COMPRESS_ASTC);
	BIND_ENUM_CONSTANT(COMPRESS_MAX);
	BIND_ENUM_CONSTANT(USED_CHANNELS_L);
	BIND_ENUM_CONSTANT(USED_CHANNELS_LA);
	BIND_ENUM_CONSTANT(USED_CHANNELS_R);
	BIND_ENUM_CONSTANT(USED_CHANNELS_RG);
	BIND_ENUM_CONSTANT(USED_CHANNELS_RGB);
	BIND_ENUM_CONSTANT(USED_CHANNELS_RGBA);
	BIND_ENUM_CONSTANT(COMPRESS_SOURCE_GENERIC);
	BIND_ENUM_CONSTANT(COMPRESS_SOURCE_SRGB);
	BIND_ENUM_CONSTANT(COMPRESS_SOURCE_NORMAL);
	BIND_ENUM_CONSTANT(ASTC_FORMAT_4x4);
	BIND_ENUM_CONSTANT(ASTC_FORMAT_8x8);
}

void Image::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("save_exr", &Image::_save_exr_bind_compat, false);
	ClassDB::bind_compatibility_method("save_exr_to_buffer", &Image::_save_exr_to_buffer_bind_compat, false);
}

Error Image::_save_exr_bind_compat(const String &p_path, bool p_grayscale) const {
	return save_exr(p_path, p_grayscale);
}

Vector<uint8_t> Image::_save_exr_to_buffer_bind_compat(bool p_grayscale) const {
	return save_exr_to_buffer(p_grayscale);
}
