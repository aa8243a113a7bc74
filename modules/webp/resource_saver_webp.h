#pragma once

// WebP writing behind Image::save_webp and Image::save_webp_to_buffer; creating
// the saver installs both hooks. Files are encoded first and written to a
// temporary sibling that replaces the target only on success. ImageTexture
// resources save as lossless WebP files.

#include "core/io/resource_saver.h"

class Image;

class ResourceSaverWebP : public ResourceFormatSaver {
public:
	static Error save_image(const String &p_path, const Ref<Image> &p_image, bool p_lossy, float p_quality);
	static Vector<uint8_t> save_image_to_buffer(const Ref<Image> &p_image, bool p_lossy, float p_quality);

	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;

	ResourceSaverWebP();
};
