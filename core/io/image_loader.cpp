#include "core/io/image_loader.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

Vector<Ref<ImageFormatLoader>> ImageLoader::loaders;

void ImageFormatLoader::_bind_methods() {
	BIND_BITFIELD_FLAG(FLAG_NONE);
	BIND_BITFIELD_FLAG(FLAG_FORCE_LINEAR);
	BIND_BITFIELD_FLAG(FLAG_CONVERT_COLORS);
}

bool ImageFormatLoader::handles_extension(const String &p_extension) const {
	List<String> extensions;
	get_recognized_extensions(&extensions);
	for (const String &extension : extensions) {
		if (extension.nocasecmp_to(p_extension) == 0) {
			return true;
		}
	}
	return false;
}

Error ImageFormatLoader::read_whole_file(const Ref<FileAccess> &p_file, Vector<uint8_t> &r_bytes) {
	const uint64_t length = p_file->get_length();
	ERR_FAIL_COND_V(length == 0, ERR_FILE_CORRUPT);
	ERR_FAIL_COND_V(length > uint64_t(INT32_MAX), ERR_FILE_CORRUPT);
	const Error err = r_bytes.resize(int64_t(length));
	if (err != OK) {
		return err;
	}
	return p_file->get_buffer(r_bytes.ptrw(), length) == length ? OK : ERR_FILE_CORRUPT;
}

String ImageLoader::resolve_path(const String &p_path) {
	if (!p_path.begins_with("uid://") || !ResourceUID::get_singleton()) {
		return p_path;
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	return uids->get_id_path(uids->text_to_id(p_path));
}

Error ImageLoader::load_image(const String &p_path, Ref<Image> p_image, Ref<FileAccess> p_custom, uint32_t p_flags,
							  float p_scale) {
	ERR_FAIL_COND_V_MSG(p_image.is_null(), ERR_INVALID_PARAMETER, "Can't load an image: invalid Image object.");
	const String path = resolve_path(p_path);
	Ref<FileAccess> f = p_custom;
	if (f.is_null()) {
		Error err = OK;
		f = FileAccess::open(path, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(f.is_null(), err, vformat("Error opening file '%s'.", path));
	}
	const String extension = path.get_extension();
	for (int i = 0; i < loaders.size(); i++) {
		const Ref<ImageFormatLoader> loader = loaders[i];
		if (!loader->handles_extension(extension)) {
			continue;
		}
		const Error err = loader->load_image(p_image, f, p_flags, p_scale);
		if (err == OK) {
			return OK;
		}
		ERR_PRINT(vformat("Error loading image: '%s'.", path));
		if (err != ERR_FILE_UNRECOGNIZED) {
			return err;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

Ref<ImageFormatLoader> ImageLoader::recognize(const String &p_extension) {
	for (const Ref<ImageFormatLoader> &loader : loaders) {
		if (loader->handles_extension(p_extension)) {
			return loader;
		}
	}
	return Ref<ImageFormatLoader>();
}

void ImageLoader::register_loader(const Ref<ImageFormatLoader> &p_loader) {
	loaders.push_back(p_loader);
}

void ImageLoader::unregister_loader(const Ref<ImageFormatLoader> &p_loader) {
	for (int i = 0; i < loaders.size(); i++) {
		if (loaders[i] == p_loader) {
			loaders.remove_at(i);
			return;
		}
	}
}
