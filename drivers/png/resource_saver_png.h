#pragma once

// PNG writing behind Image::save_png and Image::save_png_to_buffer. Creating
// the saver installs both hooks. Files are written to a temporary sibling that
// replaces the target only once the whole PNG is on disk.

#include "core/io/resource_saver.h"

class Image;

class ResourceSaverPNG : public ResourceFormatSaver {
public:
	static Error save_image(const String &p_path, const Ref<Image> &p_image);
	static Vector<uint8_t> save_image_to_buffer(const Ref<Image> &p_image);

	ResourceSaverPNG();
};
