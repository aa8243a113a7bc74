#pragma once

// The image loader registry: one process-wide list of format loaders, tried in
// registration order for every file whose extension they recognise. The list
// is changed on the main thread at start-up and shut-down only; load_image may
// run on any thread and reads it without a lock.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class Image;
class String;
template <typename T>
class List;

class ImageFormatLoader : public RefCounted {
	ZVCLASS(ImageFormatLoader, RefCounted);

public:
	enum LoaderFlags {
		FLAG_NONE = 0,
		FLAG_FORCE_LINEAR = 1,
		FLAG_CONVERT_COLORS = 2,
	};

	// Decodes the open file into p_image; ERR_FILE_UNRECOGNIZED lets the next loader try.
	virtual Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	// Whether one recognised extension equals p_extension, ignoring case.
	bool handles_extension(const String &p_extension) const;

protected:
	static void _bind_methods();

	// Reads the whole open file for a decoder that takes a memory buffer; an
	// empty, oversized or short file is ERR_FILE_CORRUPT.
	static Error read_whole_file(const Ref<FileAccess> &p_file, Vector<uint8_t> &r_bytes);
};

VARIANT_ENUM_CAST(ImageFormatLoader::LoaderFlags)

class ImageLoader {
	static Vector<Ref<ImageFormatLoader>> loaders;

public:
	// Fills p_image from the file at p_path (or from p_custom when given; the
	// path then only names the extension and the messages).
	static Error load_image(const String &p_path, Ref<Image> p_image, Ref<FileAccess> p_custom = Ref<FileAccess>(),
							uint32_t p_flags = ImageFormatLoader::FLAG_NONE, float p_scale = 1.0f);
	// The first registered loader that handles the extension, or null.
	static Ref<ImageFormatLoader> recognize(const String &p_extension);
	static void register_loader(const Ref<ImageFormatLoader> &p_loader);
	static void unregister_loader(const Ref<ImageFormatLoader> &p_loader);
	// Resolves a "uid://" path to its registered path; other paths are unchanged.
	static String resolve_path(const String &p_path);
};
