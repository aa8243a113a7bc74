#pragma once

// The PNG image format loader ("png" files) and the PNG memory hooks of Image:
// plain PNG bytes and the lossless pack form, "PNG " followed by a PNG file.
// Creating the loader installs its hooks.

#include "core/io/image_loader.h"

class ImageLoaderPNG : public ImageFormatLoader {
	static Ref<Image> _unpack_vector(const Vector<uint8_t> &p_data);

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	static Ref<Image> load_mem_png(const uint8_t *p_png, int p_size);
	static Ref<Image> unpack_mem_png(const uint8_t *p_png, int p_size);
	static Vector<uint8_t> lossless_pack_png(const Ref<Image> &p_image);

	ImageLoaderPNG();
};
