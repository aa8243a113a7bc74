#include "core/io/marshalls.h"

#include "core/error/error_macros.h"
#include "core/io/resource.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <cstring>

namespace marshalls_encode_local {

// Writes into a buffer of known capacity, or only counts while measuring. A
// write that would pass the capacity is dropped and remembered.
struct Writer {
	uint8_t *buf;
	int capacity;
	int len = 0;
	bool overflow = false;

	// Whether p_count more bytes may be written; once one write does not fit,
	// nothing more is written or counted.
	bool fits(int p_count) {
		overflow = overflow || p_count > capacity - len;
		return !overflow;
	}
	void bytes(const void *p_src, int p_count) {
		if (buf) {
			if (!fits(p_count)) {
				return;
			}
			if (p_count > 0) {
				memcpy(buf + len, p_src, size_t(p_count));
			}
		}
		len += p_count;
	}
	void u32(uint32_t p_value) {
		if (buf) {
			if (!fits(4)) {
				return;
			}
			store_le_uint32(p_value, buf + len);
		}
		len += 4;
	}
	void u64(uint64_t p_value) {
		if (buf) {
			if (!fits(8)) {
				return;
			}
			store_le_uint64(p_value, buf + len);
		}
		len += 8;
	}
	void f32(float p_value) {
		uint32_t bits;
		memcpy(&bits, &p_value, 4);
		u32(bits);
	}
	void pad() {
		static const uint8_t zeros[4] = {};
		if (len % 4) {
			bytes(zeros, 4 - len % 4);
		}
	}
	void string(const String &p_string) {
		const char32_t *chars = p_string.ptr();
		const int n = p_string.length();
		// ASCII text is its own UTF-8: counted as it is, or written straight
		// from the characters while checking that it is ASCII.
		if (!buf ? ascii(chars, n) : write_ascii(chars, n)) {
			len += 4 + n;
			pad();
			return;
		}
		const CharString utf8 = p_string.utf8();
		u32(uint32_t(utf8.length()));
		bytes(utf8.get_data() ? utf8.get_data() : "", utf8.length());
		pad();
	}
	static bool ascii(const char32_t *p_chars, int p_count) {
		for (int i = 0; i < p_count; i++) {
			if (p_chars[i] >= 0x80) {
				return false;
			}
		}
		return true;
	}
	// Writes the length and the characters of ASCII text as its field; false,
	// with nothing counted, when the text is not ASCII or does not fit.
	bool write_ascii(const char32_t *p_chars, int p_count) {
		if (overflow || p_count > capacity - len - 4) {
			return false;
		}
		uint8_t *dst = buf + len + 4;
		for (int i = 0; i < p_count; i++) {
			if (p_chars[i] >= 0x80) {
				return false;
			}
			dst[i] = uint8_t(p_chars[i]);
		}
		store_le_uint32(uint32_t(p_count), buf + len);
		return true;
	}
};

const char *const ENCODED_OBJECT_AS_ID = "EncodedObjectAsID";

// A plain value of 32-bit components laid out in the order the format gives.
template <typename T>
void write_words(Writer &w, const Variant &p_value) {
	static_assert(sizeof(T) % 4 == 0, "components are 32-bit");
	const T value = p_value;
	uint32_t words[sizeof(T) / 4];
	memcpy(words, &value, sizeof(T));
	for (uint32_t word : words) {
		w.u32(word);
	}
}

template <typename T>
void write_packed_words(Writer &w, const Variant &p_value) {
	const Vector<T> values = p_value;
	w.u32(uint32_t(values.size()));
	if (!w.buf) {
		w.len += int(values.size() * int64_t(sizeof(T)));
		return;
	}
	for (const T &value : values) {
		uint32_t words[sizeof(T) / 4];
		memcpy(words, &value, sizeof(T));
		for (uint32_t word : words) {
			w.u32(word);
		}
	}
}

ContainerTypeValidate key_type(const Dictionary &p_dictionary) {
	ContainerTypeValidate type;
	type.type = Variant::Type(p_dictionary.get_typed_key_builtin());
	type.class_name = p_dictionary.get_typed_key_class_name();
	return type;
}

ContainerTypeValidate value_type(const Dictionary &p_dictionary) {
	ContainerTypeValidate type;
	type.type = Variant::Type(p_dictionary.get_typed_value_builtin());
	type.class_name = p_dictionary.get_typed_value_class_name();
	return type;
}

uint32_t container_kind(const ContainerTypeValidate &p_type) {
	if (p_type.type == Variant::NIL) {
		return CONTAINER_KIND_NONE;
	}
	return p_type.class_name == StringName() ? CONTAINER_KIND_BUILTIN : CONTAINER_KIND_CLASS_NAME;
}

void write_container_type(Writer &w, const ContainerTypeValidate &p_type, bool p_full_objects) {
	const uint32_t kind = container_kind(p_type);
	if (kind == CONTAINER_KIND_BUILTIN) {
		w.u32(uint32_t(p_type.type));
	} else if (kind == CONTAINER_KIND_CLASS_NAME) {
		w.string(p_full_objects ? String(p_type.class_name) : String(ENCODED_OBJECT_AS_ID));
	}
}

Error encode(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth);

Error encode_nested(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth) {
	const int before = w.len;
	const Error err = encode(p_variant, w, p_full_objects, p_depth + 1);
	ERR_FAIL_COND_V(err, err);
	const int len = w.len - before;
	ERR_FAIL_COND_V(len % 4, ERR_BUG);
	return OK;
}

// The "script" property travels as the script's resource path, or Nil without a script.
Error script_path_value(Object *obj, Variant &r_value) {
	const Resource *script = Object::cast_to<Resource>(obj->get_script().get_validated_object());
	if (!script) {
		r_value = Variant();
		return OK;
	}
	const String path = script->get_path();
	ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://"), ERR_UNAVAILABLE,
						"Failed to encode a path to a custom script.");
	r_value = path;
	return OK;
}

Error encode_object(Object *obj, Writer &w, bool p_full_objects, int p_depth) {
	if (!p_full_objects) {
		w.u64(uint64_t(obj->get_instance_id()));
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(obj->get_class()), ERR_INVALID_PARAMETER);
	w.string(obj->get_class());
	List<PropertyInfo> properties;
	obj->get_property_list(&properties);
	uint32_t count = 0;
	for (const PropertyInfo &property : properties) {
		count += (property.usage & PROPERTY_USAGE_STORAGE) ? 1 : 0;
	}
	w.u32(count);
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		w.string(property.name);
		Variant value;
		Error err = OK;
		if (property.name == "script") {
			err = script_path_value(obj, value);
		} else {
			value = obj->get(property.name);
		}
		if (err == OK) {
			err = encode_nested(value, w, p_full_objects, p_depth);
		}
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

struct EntryWriter {
	Writer &w;
	bool full_objects;
	int depth;
	Error err = OK;
};

bool write_entry(void *p_context, const Variant &p_key, const Variant &p_value) {
	EntryWriter &entries = *static_cast<EntryWriter *>(p_context);
	entries.err = encode_nested(p_key, entries.w, entries.full_objects, entries.depth);
	if (entries.err == OK) {
		entries.err = encode_nested(p_value, entries.w, entries.full_objects, entries.depth);
	}
	return entries.err == OK;
}

Error encode_array(const Array &p_array, Writer &w, bool p_full_objects, int p_depth) {
	const ContainerTypeValidate &type = p_array.get_typed();
	w.u32(Variant::ARRAY | container_kind(type) << VARIANT_HEADER_KIND_SHIFT);
	write_container_type(w, type, p_full_objects);
	w.u32(uint32_t(p_array.size()));
	for (const Variant *element = p_array.begin(), *end = p_array.end(); element != end; element++) {
		const Error err = encode_nested(*element, w, p_full_objects, p_depth);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error encode_dictionary(const Dictionary &p_dictionary, Writer &w, bool p_full_objects, int p_depth) {
	// Most dictionaries are untyped: their type records are not built.
	if (!p_dictionary.is_typed()) {
		w.u32(Variant::DICTIONARY);
	} else {
		const ContainerTypeValidate keys = key_type(p_dictionary);
		const ContainerTypeValidate values = value_type(p_dictionary);
		w.u32(Variant::DICTIONARY | container_kind(keys) << VARIANT_HEADER_KIND_SHIFT |
			  container_kind(values) << VARIANT_HEADER_VALUE_KIND_SHIFT);
		write_container_type(w, keys, p_full_objects);
		write_container_type(w, values, p_full_objects);
	}
	w.u32(uint32_t(p_dictionary.size()));
	EntryWriter entries{w, p_full_objects, p_depth};
	p_dictionary.visit_entries(write_entry, &entries);
	return entries.err;
}

void encode_node_path(const NodePath &p_path, Writer &w) {
	w.u32(uint32_t(p_path.get_name_count()) | 0x80000000u);
	w.u32(uint32_t(p_path.get_subname_count()));
	w.u32(p_path.is_absolute() ? 1 : 0);
	for (int i = 0; i < p_path.get_name_count(); i++) {
		w.string(p_path.get_name(i));
	}
	for (int i = 0; i < p_path.get_subname_count(); i++) {
		w.string(p_path.get_subname(i));
	}
}

void encode_packed(const Variant &p_variant, Writer &w) {
	switch (p_variant.get_type()) {
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray bytes = p_variant;
			w.u32(uint32_t(bytes.size()));
			w.bytes(bytes.ptr(), int(bytes.size()));
			w.pad();
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray strings = p_variant;
			w.u32(uint32_t(strings.size()));
			for (const String &s : strings) {
				const CharString utf8 = s.utf8();
				w.u32(uint32_t(utf8.length() + 1));
				w.bytes(utf8.get_data() ? utf8.get_data() : "", utf8.length() + 1);
				w.pad();
			}
		} break;
		case Variant::PACKED_INT32_ARRAY:
			write_packed_words<int32_t>(w, p_variant);
			break;
		case Variant::PACKED_INT64_ARRAY:
			write_packed_words<int64_t>(w, p_variant);
			break;
		case Variant::PACKED_FLOAT32_ARRAY:
			write_packed_words<float>(w, p_variant);
			break;
		case Variant::PACKED_FLOAT64_ARRAY:
			write_packed_words<double>(w, p_variant);
			break;
		case Variant::PACKED_VECTOR2_ARRAY:
			write_packed_words<Vector2>(w, p_variant);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			write_packed_words<Vector3>(w, p_variant);
			break;
		case Variant::PACKED_COLOR_ARRAY:
			write_packed_words<Color>(w, p_variant);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			write_packed_words<Vector4>(w, p_variant);
			break;
		default:
			break;
	}
}

void encode_math(const Variant &p_variant, Writer &w) {
	switch (p_variant.get_type()) {
		case Variant::VECTOR2:
			return write_words<Vector2>(w, p_variant);
		case Variant::VECTOR2I:
			return write_words<Vector2i>(w, p_variant);
		case Variant::RECT2:
			return write_words<Rect2>(w, p_variant);
		case Variant::RECT2I:
			return write_words<Rect2i>(w, p_variant);
		case Variant::VECTOR3:
			return write_words<Vector3>(w, p_variant);
		case Variant::VECTOR3I:
			return write_words<Vector3i>(w, p_variant);
		case Variant::TRANSFORM2D:
			return write_words<Transform2D>(w, p_variant);
		case Variant::VECTOR4:
			return write_words<Vector4>(w, p_variant);
		case Variant::VECTOR4I:
			return write_words<Vector4i>(w, p_variant);
		case Variant::PLANE:
			return write_words<Plane>(w, p_variant);
		case Variant::QUATERNION:
			return write_words<Quaternion>(w, p_variant);
		case Variant::AABB:
			return write_words<::AABB>(w, p_variant);
		case Variant::BASIS:
			return write_words<Basis>(w, p_variant);
		case Variant::TRANSFORM3D:
			return write_words<Transform3D>(w, p_variant);
		case Variant::PROJECTION:
			return write_words<Projection>(w, p_variant);
		case Variant::COLOR:
			return write_words<Color>(w, p_variant);
		default:
			break;
	}
}

bool int_is_wide(int64_t p_value) {
	return p_value < INT32_MIN || p_value > INT32_MAX;
}

bool float_is_wide(double p_value) {
	return double(float(p_value)) != p_value;
}

Error encode(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY,
						"Potential infinite recursion detected. Bailing.");
	const Variant::Type type = p_variant.get_type();
	switch (type) {
		case Variant::NIL:
		case Variant::CALLABLE:
			w.u32(type);
			return OK;
		case Variant::BOOL:
			w.u32(type);
			w.u32(VariantInternal::get<bool>(p_variant) ? 1 : 0);
			return OK;
		case Variant::INT: {
			const int64_t value = VariantInternal::get<int64_t>(p_variant);
			if (int_is_wide(value)) {
				w.u32(uint32_t(type) | VARIANT_HEADER_WIDE);
				w.u64(uint64_t(value));
			} else {
				w.u32(type);
				w.u32(uint32_t(value));
			}
			return OK;
		}
		case Variant::FLOAT: {
			const double value = VariantInternal::get<double>(p_variant);
			if (float_is_wide(value)) {
				uint64_t bits;
				memcpy(&bits, &value, 8);
				w.u32(uint32_t(type) | VARIANT_HEADER_WIDE);
				w.u64(bits);
			} else {
				w.u32(type);
				w.f32(float(value));
			}
			return OK;
		}
		case Variant::STRING:
			w.u32(type);
			w.string(VariantInternal::get<String>(p_variant));
			return OK;
		case Variant::OBJECT: {
			// A null or freed object travels as Nil.
			Object *object = p_variant.get_validated_object();
			if (!object) {
				w.u32(Variant::NIL);
				return OK;
			}
			w.u32(type | (p_full_objects ? 0 : VARIANT_HEADER_AS_ID));
			return encode_object(object, w, p_full_objects, p_depth);
		}
		case Variant::ARRAY:
			return encode_array(VariantInternal::get<Array>(p_variant), w, p_full_objects, p_depth);
		case Variant::DICTIONARY:
			return encode_dictionary(VariantInternal::get<Dictionary>(p_variant), w, p_full_objects, p_depth);
		default:
			break;
	}
	w.u32(type);
	switch (type) {
		case Variant::STRING_NAME:
			w.string(p_variant);
			return OK;
		case Variant::NODE_PATH:
			encode_node_path(p_variant, w);
			return OK;
		case Variant::RID:
			w.u64(::RID(p_variant).get_id());
			return OK;
		case Variant::SIGNAL: {
			const Signal signal = p_variant;
			w.string(signal.get_name());
			w.u64(uint64_t(signal.get_object_id()));
			return OK;
		}
		default:
			break;
	}
	if (type >= Variant::PACKED_BYTE_ARRAY) {
		encode_packed(p_variant, w);
	} else {
		encode_math(p_variant, w);
	}
	return OK;
}

} // namespace marshalls_encode_local

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	marshalls_encode_local::Writer w{r_buffer, r_buffer ? r_len : 0};
	const Error err = marshalls_encode_local::encode(p_variant, w, p_full_objects, p_depth);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V_MSG(w.overflow, ERR_OUT_OF_MEMORY, "The encoded value no longer fits the buffer.");
	r_len = w.len;
	return OK;
}
