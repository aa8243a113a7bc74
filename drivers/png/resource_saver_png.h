#pragma once

// PNG writing behind Image::save_png and Image::save_png_to_buffer, and the
// saver of ImageTexture resources as PNG files. Creating the saver installs
// both hooks. Files are written to a temporary sibling that replaces the
// target only once the whole PNG is on disk. Textures sit above the drivers,
// so the saver knows ImageTexture by its class name and bound methods.

#include "core/io/resource_saver.h"

class Image;

class ResourceSaverPNG : public ResourceFormatSaver {
public:
	static Error save_image(const String &p_path, const Ref<Image> &p_image);
	static Vector<uint8_t> save_image_to_buffer(const Ref<Image> &p_image);

	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;

	ResourceSaverPNG();
};
