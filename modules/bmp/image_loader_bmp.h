#pragma once

// Windows bitmaps ("bmp") to RGBA8: 1 to 8 bits through the colour table,
// 16 bits through channel masks, 24 and 32 bits direct; run-length encoded
// files are refused. Every header field is checked against the bytes the
// file holds and the Image limits before anything is allocated. Creating the
// loader installs Image's BMP memory hook.

#include "core/io/image_loader.h"

class ImageLoaderBMP : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	ImageLoaderBMP();
};

Ref<Image> _bmp_mem_loader_func(const uint8_t *p_bmp, int p_size);
