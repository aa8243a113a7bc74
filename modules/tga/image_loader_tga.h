#pragma once

// Truevision TGA ("tga") to RGBA8: colour-mapped (24-bit palettes), true
// colour of 16, 24 and 32 bits and 8-bit grey, plain or run-length encoded,
// in any of the four row and column orders. Every count is checked against
// the bytes present; nothing is read or written past a buffer. Creating the
// loader installs Image's TGA memory hook.

#include "core/io/image_loader.h"

class ImageLoaderTGA : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	ImageLoaderTGA();
};

Ref<Image> _tga_mem_loader_func(const uint8_t *p_tga, int p_size);
