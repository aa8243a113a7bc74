#pragma once

// SVG documents rasterised into RGBA8 images at a scale, through librsvg.
// Colours named in "stop-color", "fill" and "stroke" attributes can be
// remapped before rasterising. Images are 1x1 to 16384x16384 pixels.

#include "core/io/image_loader.h"
#include "core/math/color.h"
#include "core/templates/hash_map.h"

// Hashes a colour by the bits of its four components.
struct SVGColorHasher {
	static uint32_t hash(const Color &p_color);
};

using SVGColorMap = HashMap<Color, Color, SVGColorHasher>;

class ImageLoaderSVG : public ImageFormatLoader {
	static inline SVGColorMap load_color_map;

public:
	static constexpr int MAX_DIMENSION = 16384;

	static void _replace_color_property(const SVGColorMap &p_color_map, const String &p_prefix, String &r_string);
	Error create_image_from_utf8_buffer(Ref<Image> p_image, const uint8_t *p_buffer, int p_buffer_size, float p_scale,
										bool p_upsample);
	Error create_image_from_text(Ref<Image> p_image, const String &p_string, float p_scale, bool p_upsample,
								 const SVGColorMap &p_color_map);
	static Ref<Image> load_mem_svg(const uint8_t *p_svg, int p_size, float p_scale);

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	// Installs load_mem_svg into Image's SVG hook.
	ImageLoaderSVG();
};
