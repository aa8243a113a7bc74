#pragma once

// ImageFormatLoaderExtension: an image format loader whose two operations come
// from a script attached to the object or from a native extension class
// derived from it, through the hooks _load_image and _get_recognized_extensions
// (the script first, then the extension's implementation, looked up once per
// object). Without a hook, loading answers ERR_UNAVAILABLE and no extension is
// recognised. Scripts register and unregister the loader themselves.

#include "core/io/image_loader.h"

class ImageFormatLoaderExtension : public ImageFormatLoader {
	ZVCLASS(ImageFormatLoaderExtension, ImageFormatLoader);

	mutable void *hook_slots[2] = {};

protected:
	static void _bind_methods();

public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	void add_format_loader();
	void remove_format_loader();
};
