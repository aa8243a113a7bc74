#include "core/object/method_info.h"

#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint, const String &p_hint_string,
						   uint32_t p_usage, const StringName &p_class_name)
	: type(p_type), name(p_name), class_name(p_class_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = hint_string;
	}
}

PropertyInfo::PropertyInfo(const StringName &p_class_name) : type(Variant::OBJECT), class_name(p_class_name) {}

bool PropertyInfo::operator==(const PropertyInfo &p_info) const {
	return type == p_info.type && name == p_info.name && class_name == p_info.class_name && hint == p_info.hint &&
		   hint_string == p_info.hint_string && usage == p_info.usage;
}

Dictionary PropertyInfo::to_dict() const {
	Dictionary dict;
	dict["name"] = name;
	dict["class_name"] = class_name;
	dict["type"] = int64_t(type);
	dict["hint"] = int64_t(hint);
	dict["hint_string"] = hint_string;
	dict["usage"] = int64_t(usage);
	return dict;
}

PropertyInfo PropertyInfo::from_dict(const Dictionary &p_dict) {
	PropertyInfo info;
	if (p_dict.has("type")) {
		info.type = Variant::Type(int32_t(p_dict["type"]));
	}
	if (p_dict.has("name")) {
		info.name = p_dict["name"].stringify();
	}
	if (p_dict.has("class_name")) {
		const Variant &value = p_dict["class_name"];
		const Variant::Type value_type = value.get_type();
		info.class_name =
				value_type == Variant::STRING || value_type == Variant::STRING_NAME ? StringName(value) : StringName();
	}
	if (p_dict.has("hint")) {
		info.hint = PropertyHint(int32_t(p_dict["hint"]));
	}
	if (p_dict.has("hint_string")) {
		info.hint_string = p_dict["hint_string"].stringify();
	}
	if (p_dict.has("usage")) {
		info.usage = uint32_t(p_dict["usage"]);
	}
	return info;
}

Array property_list_to_array(const List<PropertyInfo> &p_list) {
	Array array;
	array.set_typed(Variant::DICTIONARY, StringName());
	for (const PropertyInfo &info : p_list) {
		array.push_back(info.to_dict());
	}
	return array;
}

Array property_list_to_array(const Vector<PropertyInfo> &p_list) {
	Array array;
	array.set_typed(Variant::DICTIONARY, StringName());
	for (const PropertyInfo &info : p_list) {
		array.push_back(info.to_dict());
	}
	return array;
}

Dictionary MethodInfo::to_dict() const {
	Dictionary dict;
	dict["name"] = name;
	dict["args"] = property_list_to_array(arguments);
	Array defaults;
	for (const Variant &value : default_arguments) {
		defaults.push_back(value);
	}
	dict["default_args"] = defaults;
	dict["flags"] = int64_t(flags);
	dict["id"] = int64_t(id);
	dict["return"] = return_value.to_dict();
	return dict;
}

MethodInfo MethodInfo::from_dict(const Dictionary &p_dict) {
	MethodInfo info;
	if (p_dict.has("name")) {
		info.name = p_dict["name"].stringify();
	}
	if (p_dict.has("args")) {
		const Array args = p_dict["args"];
		for (int i = 0; i < args.size(); i++) {
			const Variant &arg = args[i];
			info.arguments.push_back(
					PropertyInfo::from_dict(arg.get_type() == Variant::DICTIONARY ? Dictionary(arg) : Dictionary()));
		}
	}
	if (p_dict.has("default_args")) {
		const Array defaults = p_dict["default_args"];
		for (int i = 0; i < defaults.size(); i++) {
			info.default_arguments.push_back(defaults[i]);
		}
	}
	if (p_dict.has("return")) {
		const Variant &ret = p_dict["return"];
		info.return_value =
				PropertyInfo::from_dict(ret.get_type() == Variant::DICTIONARY ? Dictionary(ret) : Dictionary());
	}
	if (p_dict.has("flags")) {
		info.flags = uint32_t(int32_t(p_dict["flags"]));
	}
	return info;
}

uint32_t MethodInfo::get_signature_hash() const {
	const bool has_result = return_value.type != Variant::NIL || (return_value.usage & PROPERTY_USAGE_NIL_IS_VARIANT);
	uint32_t hash = hash_murmur3_one_32(has_result ? 1 : 0);
	hash = hash_murmur3_one_32(uint32_t(arguments.size()), hash);
	if (has_result) {
		hash = hash_murmur3_one_32(uint32_t(return_value.type), hash);
		if (!return_value.class_name.is_empty()) {
			hash = hash_murmur3_one_32(return_value.class_name.hash(), hash);
		}
	}
	for (const PropertyInfo &argument : arguments) {
		hash = hash_murmur3_one_32(uint32_t(argument.type), hash);
		if (!argument.class_name.is_empty()) {
			hash = hash_murmur3_one_32(argument.class_name.hash(), hash);
		}
	}
	hash = hash_murmur3_one_32(uint32_t(default_arguments.size()), hash);
	for (const Variant &value : default_arguments) {
		hash = hash_murmur3_one_32(value.recursive_hash(0), hash);
	}
	hash = hash_murmur3_one_32((flags & METHOD_FLAG_CONST) ? 1 : 0, hash);
	hash = hash_murmur3_one_32((flags & METHOD_FLAG_VARARG) ? 1 : 0, hash);
	return hash_fmix32(hash);
}

StringName enum_class_info_name(const char *p_qualified_name) {
	const Vector<String> pieces = String(p_qualified_name).split("::", false);
	if (pieces.size() > 2) {
		return StringName(pieces[pieces.size() - 2] + "." + pieces[pieces.size() - 1]);
	}
	return StringName(String(".").join(pieces));
}
