#pragma once

// OpenEXR files ("exr") to float or half images through tinyexr: channels
// R, G, B, A (Y standing for all three colours) become RF to RGBAF, or RH to
// RGBAH when any channel of the file is half. Edges are checked against the
// Image limits before the pixels are decoded.

#include "core/io/image_loader.h"

class ImageLoaderTinyEXR : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	// Installs the EXR buffer loader into Image's hook.
	ImageLoaderTinyEXR();
};

Ref<Image> _tinyexr_mem_loader_func(const uint8_t *p_exr, int p_size);
