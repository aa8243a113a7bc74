#pragma once

// The "webp" image format loader. Creating it installs the WebP decoding and
// packing hooks of Image.

#include "core/io/image_loader.h"

class ImageLoaderWebP : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	ImageLoaderWebP();
};

Ref<Image> _webp_mem_loader_func(const uint8_t *p_webp, int p_size);
