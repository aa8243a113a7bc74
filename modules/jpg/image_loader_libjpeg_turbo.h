#pragma once

// JPEG through TurboJPEG: the "jpg"/"jpeg" image format loader and the Image
// hooks behind load_jpg_from_buffer, save_jpg and save_jpg_to_buffer (installed
// by the loader's constructor). 8-bit grey and colour JPEGs decode to L8 and
// RGB8; encoding uses 4:2:0 chroma subsampling. Every call owns its TurboJPEG
// instance, so codecs may run on several threads at once.

#include "core/io/image_loader.h"

class ImageLoaderLibJPEGTurbo : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	ImageLoaderLibJPEGTurbo();
};

// Decodes p_length bytes into p_image, which changes only on success.
Error jpeg_turbo_load_image_from_buffer(Image *p_image, const uint8_t *p_buffer, int p_length);
Ref<Image> _jpeg_turbo_mem_loader_func(const uint8_t *p_jpeg, int p_size);
// Quality in 0..1, whole percent (1..100) accepted.
Vector<uint8_t> _jpeg_turbo_buffer_save_func(const Ref<Image> &p_img, float p_quality);
// Encodes first; the file is replaced only when the whole JPEG was written.
Error _jpeg_turbo_save_func(const String &p_path, const Ref<Image> &p_img, float p_quality);
