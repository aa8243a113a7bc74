#include "core/io/image_loader_extension.h"

#include "core/io/image.h"
#include "core/io/resource_format_hooks.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/templates/list.h"

namespace image_loader_extension_local {

// A reference argument: an object value to a script, a pointer to the
// reference to an extension, described as an object of class m_class.
template <typename T>
struct ObjectArgument {
	using Param = const Ref<T> &;
	using Slot = Ref<T>;
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
	static Slot to_slot(Param p_value) { return p_value; }
};

struct ImageArgument;
struct FileArgument;
struct FlagsArgument;
struct ScaleArgument;

} // namespace image_loader_extension_local

template <>
struct ScriptVirtualValue<image_loader_extension_local::ImageArgument>
	: image_loader_extension_local::ObjectArgument<Image> {
	static PropertyInfo info() {
		return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Image", PROPERTY_USAGE_DEFAULT, "Image");
	}
};

template <>
struct ScriptVirtualValue<image_loader_extension_local::FileArgument>
	: image_loader_extension_local::ObjectArgument<FileAccess> {
	static PropertyInfo info() {
		return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "FileAccess");
	}
};

// The loader flags: an integer of a bit-field enumeration.
template <>
struct ScriptVirtualValue<image_loader_extension_local::FlagsArgument> : ScriptVirtualNarrowInteger<int> {
	using Param = uint32_t;
	static PropertyInfo info() {
		return PropertyInfo(Variant::INT, "", PROPERTY_HINT_NONE, "",
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_BITFIELD,
							enum_class_info_name("ImageFormatLoader::LoaderFlags"));
	}
	static Variant to_variant(Param p_value) { return Variant(int64_t(p_value)); }
	static Slot to_slot(Param p_value) { return int64_t(p_value); }
};

// The scale: a float, carried as a double as every float argument is.
template <>
struct ScriptVirtualValue<image_loader_extension_local::ScaleArgument> {
	using Param = float;
	using Slot = double;
	static PropertyInfo info() { return PropertyInfo(Variant::FLOAT, ""); }
	static constexpr int METADATA = 9;
	static Variant to_variant(Param p_value) { return Variant(double(p_value)); }
	static Slot to_slot(Param p_value) { return double(p_value); }
};

void ImageFormatLoaderExtension::_bind_methods() {
	ClassDB::bind_method("add_format_loader", &ImageFormatLoaderExtension::add_format_loader);
	ClassDB::bind_method("remove_format_loader", &ImageFormatLoaderExtension::remove_format_loader);
}

Error ImageFormatLoaderExtension::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags,
											 float p_scale) {
	static const StringName name("_load_image", true);
	Error result = ERR_UNAVAILABLE;
	resource_hook_call<Error, image_loader_extension_local::ImageArgument, image_loader_extension_local::FileArgument,
					   image_loader_extension_local::FlagsArgument, image_loader_extension_local::ScaleArgument>(
			this, name, RESOURCE_HOOK_FLAGS, hook_slots[0], &result, p_image, p_file, p_flags, p_scale);
	return result;
}

void ImageFormatLoaderExtension::get_recognized_extensions(List<String> *p_extensions) const {
	static const StringName name("_get_recognized_extensions", true);
	PackedStringArray extensions;
	if (resource_hook_call<PackedStringArray>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[1], &extensions)) {
		resource_hook_append(extensions, p_extensions);
	}
}

void ImageFormatLoaderExtension::add_format_loader() {
	ImageLoader::register_loader(Ref<ImageFormatLoader>(this));
}

void ImageFormatLoaderExtension::remove_format_loader() {
	ImageLoader::unregister_loader(Ref<ImageFormatLoader>(this));
}
