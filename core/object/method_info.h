#pragma once

// Descriptions of properties, methods and signals as the class database, the
// resource formats, scripts and native extensions see them.
//
// The numbers of the hint, usage and flag constants are part of the script and
// extension interfaces and of stored files: never renumber them.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class Dictionary;

// How an editor presents a property; the hint string refines it.
enum PropertyHint {
	PROPERTY_HINT_NONE = 0,
	PROPERTY_HINT_RANGE = 1,
	PROPERTY_HINT_ENUM = 2,
	PROPERTY_HINT_ENUM_SUGGESTION = 3,
	PROPERTY_HINT_EXP_EASING = 4,
	PROPERTY_HINT_LINK = 5,
	PROPERTY_HINT_FLAGS = 6,
	PROPERTY_HINT_LAYERS_2D_RENDER = 7,
	PROPERTY_HINT_LAYERS_2D_PHYSICS = 8,
	PROPERTY_HINT_LAYERS_2D_NAVIGATION = 9,
	PROPERTY_HINT_LAYERS_3D_RENDER = 10,
	PROPERTY_HINT_LAYERS_3D_PHYSICS = 11,
	PROPERTY_HINT_LAYERS_3D_NAVIGATION = 12,
	PROPERTY_HINT_FILE = 13,
	PROPERTY_HINT_DIR = 14,
	PROPERTY_HINT_GLOBAL_FILE = 15,
	PROPERTY_HINT_GLOBAL_DIR = 16,
	// The hint string names the resource class the property accepts.
	PROPERTY_HINT_RESOURCE_TYPE = 17,
	PROPERTY_HINT_MULTILINE_TEXT = 18,
	PROPERTY_HINT_EXPRESSION = 19,
	PROPERTY_HINT_PLACEHOLDER_TEXT = 20,
	PROPERTY_HINT_COLOR_NO_ALPHA = 21,
	PROPERTY_HINT_OBJECT_ID = 22,
	PROPERTY_HINT_TYPE_STRING = 23,
	PROPERTY_HINT_NODE_PATH_TO_EDITED_NODE = 24,
	PROPERTY_HINT_OBJECT_TOO_BIG = 25,
	PROPERTY_HINT_NODE_PATH_VALID_TYPES = 26,
	PROPERTY_HINT_SAVE_FILE = 27,
	PROPERTY_HINT_GLOBAL_SAVE_FILE = 28,
	PROPERTY_HINT_INT_IS_OBJECTID = 29,
	PROPERTY_HINT_INT_IS_POINTER = 30,
	PROPERTY_HINT_ARRAY_TYPE = 31,
	PROPERTY_HINT_LOCALE_ID = 32,
	PROPERTY_HINT_LOCALIZABLE_STRING = 33,
	PROPERTY_HINT_NODE_TYPE = 34,
	PROPERTY_HINT_HIDE_QUATERNION_EDIT = 35,
	PROPERTY_HINT_PASSWORD = 36,
	PROPERTY_HINT_LAYERS_AVOIDANCE = 37,
	PROPERTY_HINT_DICTIONARY_TYPE = 38,
	PROPERTY_HINT_TOOL_BUTTON = 39,
	PROPERTY_HINT_ONESHOT = 40,
	PROPERTY_HINT_GROUP_ENABLE = 42,
	PROPERTY_HINT_INPUT_NAME = 43,
	PROPERTY_HINT_FILE_PATH = 44,
	PROPERTY_HINT_MAX = 45,
};

// Bits telling where a property is stored and shown.
enum PropertyUsageFlags {
	PROPERTY_USAGE_NONE = 0,
	PROPERTY_USAGE_STORAGE = 1 << 1,
	PROPERTY_USAGE_EDITOR = 1 << 2,
	PROPERTY_USAGE_INTERNAL = 1 << 3,
	PROPERTY_USAGE_CHECKABLE = 1 << 4,
	PROPERTY_USAGE_CHECKED = 1 << 5,
	PROPERTY_USAGE_GROUP = 1 << 6,
	PROPERTY_USAGE_CATEGORY = 1 << 7,
	PROPERTY_USAGE_SUBGROUP = 1 << 8,
	PROPERTY_USAGE_CLASS_IS_BITFIELD = 1 << 9,
	PROPERTY_USAGE_NO_INSTANCE_STATE = 1 << 10,
	PROPERTY_USAGE_RESTART_IF_CHANGED = 1 << 11,
	PROPERTY_USAGE_SCRIPT_VARIABLE = 1 << 12,
	PROPERTY_USAGE_STORE_IF_NULL = 1 << 13,
	PROPERTY_USAGE_UPDATE_ALL_IF_MODIFIED = 1 << 14,
	PROPERTY_USAGE_SCRIPT_DEFAULT_VALUE = 1 << 15,
	PROPERTY_USAGE_CLASS_IS_ENUM = 1 << 16,
	PROPERTY_USAGE_NIL_IS_VARIANT = 1 << 17,
	PROPERTY_USAGE_ARRAY = 1 << 18,
	PROPERTY_USAGE_ALWAYS_DUPLICATE = 1 << 19,
	PROPERTY_USAGE_NEVER_DUPLICATE = 1 << 20,
	PROPERTY_USAGE_HIGH_END_GFX = 1 << 21,
	PROPERTY_USAGE_NODE_PATH_FROM_SCENE_ROOT = 1 << 22,
	PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT = 1 << 23,
	PROPERTY_USAGE_KEYING_INCREMENTS = 1 << 24,
	PROPERTY_USAGE_DEFERRED_SET_RESOURCE = 1 << 25,
	PROPERTY_USAGE_EDITOR_INSTANTIATE_OBJECT = 1 << 26,
	PROPERTY_USAGE_EDITOR_BASIC_SETTING = 1 << 27,
	PROPERTY_USAGE_READ_ONLY = 1 << 28,
	PROPERTY_USAGE_SECRET = 1 << 29,
	PROPERTY_USAGE_DEFAULT = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR,
	PROPERTY_USAGE_NO_EDITOR = PROPERTY_USAGE_STORAGE,
};

// Bits of a method description's flags.
enum MethodFlags {
	METHOD_FLAG_NORMAL = 1,
	METHOD_FLAG_EDITOR = 2,
	METHOD_FLAG_CONST = 4,
	METHOD_FLAG_VIRTUAL = 8,
	METHOD_FLAG_VARARG = 16,
	METHOD_FLAG_STATIC = 32,
	METHOD_FLAG_OBJECT_CORE = 64,
	METHOD_FLAG_VIRTUAL_REQUIRED = 128,
	METHOD_FLAGS_DEFAULT = METHOD_FLAG_NORMAL,
};

// The description of one property, argument or result.
struct PropertyInfo {
	Variant::Type type = Variant::NIL;
	String name;
	StringName class_name;
	PropertyHint hint = PROPERTY_HINT_NONE;
	String hint_string;
	uint32_t usage = PROPERTY_USAGE_DEFAULT;

	PropertyInfo() {}
	// A resource-typed property takes its class name from the hint string.
	PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint = PROPERTY_HINT_NONE,
				 const String &p_hint_string = String(), uint32_t p_usage = PROPERTY_USAGE_DEFAULT,
				 const StringName &p_class_name = StringName());
	// An object-typed description of class p_class_name.
	PropertyInfo(const StringName &p_class_name);

	// Keys "name", "class_name", "type", "hint", "hint_string", "usage", in that order.
	Dictionary to_dict() const;
	// Reads only the keys present, converting each value; other keys are ignored.
	static PropertyInfo from_dict(const Dictionary &p_dict);

	bool operator==(const PropertyInfo &p_info) const;
	bool operator!=(const PropertyInfo &p_info) const { return !(*this == p_info); }
};

// The description of one method or signal.
struct MethodInfo {
	String name;
	PropertyInfo return_value;
	uint32_t flags = METHOD_FLAGS_DEFAULT;
	int id = 0;
	Vector<PropertyInfo> arguments;
	Vector<Variant> default_arguments;
	int return_value_metadata = 0;
	Vector<int> arguments_metadata;

	MethodInfo() {}
	explicit MethodInfo(const String &p_name) : name(p_name) {}
	template <typename... P>
	MethodInfo(const String &p_name, const PropertyInfo &p_first, const P &...p_rest)
		: name(p_name), arguments{p_first, p_rest...} {}
	// A description whose result is p_return.
	template <typename... P>
	MethodInfo(const PropertyInfo &p_return, const String &p_name, const P &...p_arguments)
		: name(p_name), return_value(p_return), arguments{p_arguments...} {}

	// Keys "name", "args", "default_args", "flags", "id", "return", in that order.
	Dictionary to_dict() const;
	// "id" is never read: a description built from a dictionary has id 0.
	static MethodInfo from_dict(const Dictionary &p_dict);
	// The signature hash native extensions identify a method by: whether it
	// returns a value, the argument count, the result's and arguments' types and
	// class names, the defaults, and the const and vararg flags. Nothing else.
	uint32_t get_signature_hash() const;

	bool operator==(const MethodInfo &p_method) const { return id == p_method.id && name == p_method.name; }
	bool operator<(const MethodInfo &p_method) const {
		return id == p_method.id ? name < p_method.name : id < p_method.id;
	}
};

// The class-info name of an enumeration from its qualified native name: the
// last two "::"-separated pieces joined by a dot ("CoreBind::Thread::Priority"
// gives "Thread.Priority"; "Error" stays "Error").
StringName enum_class_info_name(const char *p_qualified_name);

// Names an enumeration type for method binds; specialised by VARIANT_ENUM_CAST.
template <typename T>
struct BindEnumName;

#define VARIANT_ENUM_CAST(m_enum)                                                                                      \
	template <>                                                                                                        \
	struct BindEnumName<m_enum> {                                                                                      \
		static const char *qualified_name() { return #m_enum; }                                                        \
	};

// Script-facing property lists: an Array typed to Dictionary, one entry per description.
Array property_list_to_array(const List<PropertyInfo> &p_list);
Array property_list_to_array(const Vector<PropertyInfo> &p_list);
