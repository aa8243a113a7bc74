#pragma once

// Radiance pictures ("hdr", RGBE with flat or run-length scanlines) to
// RGBE9995. Only top-down, left-to-right pictures (-Y h +X w) are accepted.
// Sizes are checked against the Image limits before allocating; a file that
// ends before its pixels do is corrupt.

#include "core/io/image_loader.h"

class ImageLoaderHDR : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
};
