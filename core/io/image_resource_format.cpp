#include "core/io/image_resource_format.h"

#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/templates/list.h"

#include <cstring>

Ref<Resource> ResourceFormatLoaderImage::load(const String &p_path, const String &, Error *r_error, bool, float *,
											  CacheMode) {
	Error open_error = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &open_error);
	if (f.is_null()) {
		if (r_error) {
			*r_error = ERR_CANT_OPEN;
		}
		return Ref<Resource>();
	}
	uint8_t header[4] = {0, 0, 0, 0};
	f->get_buffer(header, 4);
	if (memcmp(header, "ZVIM", 4) != 0) {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	const String extension = f->get_pascal_string();
	const Ref<ImageFormatLoader> loader = ImageLoader::recognize(extension);
	if (loader.is_null()) {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	Ref<Image> image;
	image.instantiate();
	const Error err = loader->load_image(image, f, ImageFormatLoader::FLAG_NONE, 1.0f);
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? Ref<Resource>(image) : Ref<Resource>();
}

void ResourceFormatLoaderImage::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("image");
}

bool ResourceFormatLoaderImage::handles_type(const String &p_type) const {
	return p_type == "Image";
}

String ResourceFormatLoaderImage::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "image" ? String("Image") : String();
}
