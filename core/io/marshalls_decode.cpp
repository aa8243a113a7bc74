#include "core/io/marshalls.h"

#include "core/error/error_macros.h"
#include "core/io/encoded_object_as_id.h"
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
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstring>

namespace marshalls_decode_local {

// Reads from a bounded buffer; every read checks what remains first.
struct Reader {
	const uint8_t *buf;
	int len;
	int pos = 0;

	int remaining() const { return len - pos; }
	bool has(int64_t p_count) const { return p_count >= 0 && p_count <= int64_t(len - pos); }
	bool u32(uint32_t &r_value) {
		if (!has(4)) {
			return false;
		}
		r_value = load_le_uint32(buf + pos);
		pos += 4;
		return true;
	}
	bool u64(uint64_t &r_value) {
		if (!has(8)) {
			return false;
		}
		r_value = load_le_uint64(buf + pos);
		pos += 8;
		return true;
	}
};

struct TypeInfo {
	Variant::Type type = Variant::NIL;
	StringName class_name;
};

const char *const ENCODED_OBJECT_AS_ID = "EncodedObjectAsID";

Error decode_string(Reader &r, String &r_string) {
	uint32_t n;
	ERR_FAIL_COND_V(!r.u32(n), ERR_INVALID_DATA);
	const int64_t pad = n % 4 ? 4 - n % 4 : 0;
	ERR_FAIL_COND_V(int32_t(n) < 0 || !r.has(int64_t(n) + pad), ERR_FILE_EOF);
	String text;
	ERR_FAIL_COND_V(text.append_utf8(reinterpret_cast<const char *>(r.buf + r.pos), int(n)) != OK, ERR_INVALID_DATA);
	r.pos += int(n + pad);
	r_string = text;
	return OK;
}

Error decode_container_type(Reader &r, uint32_t p_kind, bool p_allow_objects, TypeInfo &r_type) {
	switch (p_kind) {
		case CONTAINER_KIND_NONE:
			return OK;
		case CONTAINER_KIND_BUILTIN: {
			uint32_t type;
			ERR_FAIL_COND_V(!r.u32(type), ERR_INVALID_DATA);
			ERR_FAIL_INDEX_V(type, uint32_t(Variant::VARIANT_MAX), ERR_INVALID_DATA);
			r_type.type = Variant::Type(type);
			if (r_type.type == Variant::OBJECT && !p_allow_objects) {
				r_type.class_name = ENCODED_OBJECT_AS_ID;
			}
			return OK;
		}
		case CONTAINER_KIND_CLASS_NAME: {
			String name;
			const Error err = decode_string(r, name);
			if (err != OK) {
				return err;
			}
			r_type.type = Variant::OBJECT;
			r_type.class_name = p_allow_objects ? StringName(name) : StringName(ENCODED_OBJECT_AS_ID);
			return OK;
		}
		case CONTAINER_KIND_SCRIPT: {
			String path;
			const Error err = decode_string(r, path);
			if (err != OK) {
				return err;
			}
			r_type.type = Variant::OBJECT;
			// No script can be loaded yet: a script-typed container is only accepted as an id stand-in.
			ERR_FAIL_COND_V_MSG(p_allow_objects, ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
			r_type.class_name = ENCODED_OBJECT_AS_ID;
			return OK;
		}
		default:
			ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Invalid container type kind.");
	}
}

Error decode(Variant &r_variant, Reader &r, bool p_allow_objects, int p_depth);

Error decode_nested(Variant &r_variant, Reader &r, bool p_allow_objects, int p_depth) {
	const Error err = decode(r_variant, r, p_allow_objects, p_depth + 1);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
	return OK;
}

Error decode_array(Variant &r_variant, Reader &r, uint32_t p_header, bool p_allow_objects, int p_depth) {
	TypeInfo type;
	Error err = decode_container_type(r, (p_header >> VARIANT_HEADER_KIND_SHIFT) & 3, p_allow_objects, type);
	if (err != OK) {
		return err;
	}
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	count &= 0x7FFFFFFF;
	// Every element takes at least its 4-byte header.
	ERR_FAIL_COND_V(!r.has(int64_t(count) * 4), ERR_INVALID_DATA);
	Array a;
	if (type.type != Variant::NIL) {
		a.set_typed(type.type, type.class_name);
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant value;
		err = decode_nested(value, r, p_allow_objects, p_depth);
		if (err != OK) {
			return err;
		}
		a.push_back(value);
	}
	r_variant = a;
	return OK;
}

Error decode_dictionary(Variant &r_variant, Reader &r, uint32_t p_header, bool p_allow_objects, int p_depth) {
	TypeInfo key_type, value_type;
	Error err = decode_container_type(r, (p_header >> VARIANT_HEADER_KIND_SHIFT) & 3, p_allow_objects, key_type);
	if (err == OK) {
		err = decode_container_type(r, (p_header >> VARIANT_HEADER_VALUE_KIND_SHIFT) & 3, p_allow_objects, value_type);
	}
	if (err != OK) {
		return err;
	}
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	count &= 0x7FFFFFFF;
	ERR_FAIL_COND_V(!r.has(int64_t(count) * 8), ERR_INVALID_DATA);
	Dictionary d;
	if (key_type.type != Variant::NIL || value_type.type != Variant::NIL) {
		d.set_typed(key_type.type, key_type.class_name, Variant(), value_type.type, value_type.class_name, Variant());
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant key, value;
		err = decode_nested(key, r, p_allow_objects, p_depth);
		if (err == OK) {
			err = decode_nested(value, r, p_allow_objects, p_depth);
		}
		if (err != OK) {
			return err;
		}
		d[key] = value;
	}
	r_variant = d;
	return OK;
}

Error decode_object(Variant &r_variant, Reader &r, uint32_t p_header, bool p_allow_objects, int p_depth) {
	if (p_header & VARIANT_HEADER_AS_ID) {
		uint64_t id;
		ERR_FAIL_COND_V(!r.u64(id), ERR_INVALID_DATA);
		if (id == 0) {
			r_variant = Variant(static_cast<Object *>(nullptr));
			return OK;
		}
		Ref<EncodedObjectAsID> stand_in;
		stand_in.instantiate();
		stand_in->set_object_id(ObjectID(id));
		r_variant = Variant(stand_in.ptr());
		return OK;
	}
	ERR_FAIL_COND_V(!p_allow_objects, ERR_UNAUTHORIZED);
	String class_name;
	Error err = decode_string(r, class_name);
	if (err != OK) {
		return err;
	}
	if (class_name.is_empty()) {
		r_variant = Variant(static_cast<Object *>(nullptr));
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(class_name), ERR_INVALID_DATA);
	Object *obj = ClassDB::instantiate(class_name);
	ERR_FAIL_NULL_V(obj, ERR_UNAVAILABLE);
	// A reference-counted object goes with its last reference; any other is freed on failure.
	Variant held(obj);
	const bool counted = obj->is_ref_counted();
	err = OK;
	uint32_t count = 0;
	if (!r.u32(count)) {
		ERR_PRINT("Condition \"len < 4\" is true.");
		err = ERR_INVALID_DATA;
	}
	for (int32_t i = 0; err == OK && i < int32_t(count); i++) {
		String name;
		Variant value;
		err = decode_string(r, name);
		if (err == OK) {
			err = decode_nested(value, r, p_allow_objects, p_depth);
		}
		if (err == OK && name == "script" && value.get_type() != Variant::NIL) {
			// No script can be loaded yet.
			ERR_PRINT(vformat("Invalid script path \"%s\".", String(value)));
			err = ERR_INVALID_DATA;
		}
		if (err == OK) {
			obj->set(name, value);
		}
	}
	if (err != OK) {
		held = Variant();
		if (!counted) {
			memdelete(obj);
		}
		return err;
	}
	r_variant = held;
	return OK;
}

Error decode_node_path(Variant &r_variant, Reader &r) {
	uint32_t names, subnames, flags;
	ERR_FAIL_COND_V(!r.u32(names), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(!(names & 0x80000000u), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(!r.u32(subnames) || !r.u32(flags), ERR_INVALID_DATA);
	names &= 0x7FFFFFFF;
	const int64_t total = int64_t(names) + subnames + ((flags & 2) ? 1 : 0);
	// Every string field takes at least 4 bytes.
	ERR_FAIL_COND_V(!r.has(total * 4), ERR_INVALID_DATA);
	Vector<StringName> path, subpath;
	for (int64_t i = 0; i < total; i++) {
		String s;
		const Error err = decode_string(r, s);
		if (err != OK) {
			return err;
		}
		(i < names ? path : subpath).push_back(StringName(s));
	}
	r_variant = NodePath(path, subpath, flags & 1);
	return OK;
}

// Reads one 32-bit real, or a 64-bit one narrowed when the value is wide.
float read_real(Reader &r, bool p_wide) {
	const float value = p_wide ? float(load_le_double(r.buf + r.pos)) : load_le_float(r.buf + r.pos);
	r.pos += p_wide ? 8 : 4;
	return value;
}

template <typename T>
Error read_math(Variant &r_variant, Reader &r, bool p_wide, bool p_has_wide) {
	constexpr int words = int(sizeof(T) / 4);
	const bool wide = p_wide && p_has_wide;
	ERR_FAIL_COND_V(!r.has(int64_t(words) * (wide ? 8 : 4)), ERR_INVALID_DATA);
	uint32_t raw[words];
	for (int i = 0; i < words; i++) {
		if (wide) {
			const float f = read_real(r, true);
			memcpy(&raw[i], &f, 4);
		} else {
			raw[i] = load_le_uint32(r.buf + r.pos);
			r.pos += 4;
		}
	}
	T value;
	memcpy(static_cast<void *>(&value), raw, sizeof(T));
	r_variant = value;
	return OK;
}

template <typename T, int ElementBytes>
Error read_packed(Variant &r_variant, Reader &r, bool p_wide) {
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(int32_t(count) < 0 || int32_t(count) > INT32_MAX / ElementBytes, ERR_INVALID_DATA);
	constexpr int words = int(sizeof(T) / 4);
	const int element = p_wide ? words * 8 : ElementBytes;
	ERR_FAIL_COND_V(!r.has(int64_t(count) * element), ERR_INVALID_DATA);
	Vector<T> values;
	ERR_FAIL_COND_V(values.resize(count) != OK, ERR_OUT_OF_MEMORY);
	T *dst = values.ptrw();
	for (uint32_t i = 0; i < count; i++) {
		if (p_wide) {
			float f[words];
			for (int c = 0; c < words; c++) {
				f[c] = read_real(r, true);
			}
			memcpy(static_cast<void *>(&dst[i]), f, sizeof(T));
		} else {
			memcpy(static_cast<void *>(&dst[i]), r.buf + r.pos, sizeof(T));
			r.pos += int(sizeof(T));
		}
	}
	r_variant = values;
	return OK;
}

Error decode_byte_array(Variant &r_variant, Reader &r) {
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(int32_t(count) < 0 || !r.has(count), ERR_INVALID_DATA);
	PackedByteArray bytes;
	ERR_FAIL_COND_V(bytes.resize(count) != OK, ERR_OUT_OF_MEMORY);
	if (count) {
		memcpy(bytes.ptrw(), r.buf + r.pos, count);
	}
	// The pad need not be present at the end of the buffer, but it counts as used.
	r.pos += int(count);
	r.pos += r.pos % 4 ? 4 - r.pos % 4 : 0;
	r_variant = bytes;
	return OK;
}

Error decode_string_array(Variant &r_variant, Reader &r) {
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(!r.has(int64_t(count & 0x7FFFFFFF) * 4), ERR_INVALID_DATA);
	PackedStringArray strings;
	for (int32_t i = 0; i < int32_t(count); i++) {
		String s;
		const Error err = decode_string(r, s);
		if (err != OK) {
			return err;
		}
		strings.push_back(s);
	}
	r_variant = strings;
	return OK;
}

Error decode_packed(Variant &r_variant, Reader &r, Variant::Type p_type, bool p_wide) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return decode_byte_array(r_variant, r);
		case Variant::PACKED_INT32_ARRAY:
			return read_packed<int32_t, 4>(r_variant, r, false);
		case Variant::PACKED_INT64_ARRAY:
			return read_packed<int64_t, 8>(r_variant, r, false);
		case Variant::PACKED_FLOAT32_ARRAY:
			return read_packed<float, 4>(r_variant, r, false);
		case Variant::PACKED_FLOAT64_ARRAY:
			return read_packed<double, 8>(r_variant, r, false);
		case Variant::PACKED_STRING_ARRAY:
			return decode_string_array(r_variant, r);
		case Variant::PACKED_VECTOR2_ARRAY:
			return read_packed<Vector2, 8>(r_variant, r, p_wide);
		case Variant::PACKED_VECTOR3_ARRAY:
			return read_packed<Vector3, 12>(r_variant, r, p_wide);
		case Variant::PACKED_COLOR_ARRAY:
			return read_packed<Color, 16>(r_variant, r, false);
		default:
			return read_packed<Vector4, 16>(r_variant, r, p_wide);
	}
}

Error decode_math(Variant &r_variant, Reader &r, Variant::Type p_type, bool p_wide) {
	switch (p_type) {
		case Variant::VECTOR2:
			return read_math<Vector2>(r_variant, r, p_wide, true);
		case Variant::VECTOR2I:
			return read_math<Vector2i>(r_variant, r, p_wide, false);
		case Variant::RECT2:
			return read_math<Rect2>(r_variant, r, p_wide, true);
		case Variant::RECT2I:
			return read_math<Rect2i>(r_variant, r, p_wide, false);
		case Variant::VECTOR3:
			return read_math<Vector3>(r_variant, r, p_wide, true);
		case Variant::VECTOR3I:
			return read_math<Vector3i>(r_variant, r, p_wide, false);
		case Variant::TRANSFORM2D:
			return read_math<Transform2D>(r_variant, r, p_wide, true);
		case Variant::VECTOR4:
			return read_math<Vector4>(r_variant, r, p_wide, true);
		case Variant::VECTOR4I:
			return read_math<Vector4i>(r_variant, r, p_wide, false);
		case Variant::PLANE:
			return read_math<Plane>(r_variant, r, p_wide, true);
		case Variant::QUATERNION:
			return read_math<Quaternion>(r_variant, r, p_wide, true);
		case Variant::AABB:
			return read_math<::AABB>(r_variant, r, p_wide, true);
		case Variant::BASIS:
			return read_math<Basis>(r_variant, r, p_wide, true);
		case Variant::TRANSFORM3D:
			return read_math<Transform3D>(r_variant, r, p_wide, true);
		case Variant::PROJECTION:
			return read_math<Projection>(r_variant, r, p_wide, true);
		default:
			return read_math<Color>(r_variant, r, p_wide, false);
	}
}

Error decode_scalar(Variant &r_variant, Reader &r, Variant::Type p_type, bool p_wide) {
	uint64_t wide_value = 0;
	uint32_t value = 0;
	if (p_wide && (p_type == Variant::INT || p_type == Variant::FLOAT)) {
		ERR_FAIL_COND_V(!r.u64(wide_value), ERR_INVALID_DATA);
		r_variant = p_type == Variant::INT ? Variant(int64_t(wide_value)) : Variant(load_le_double(r.buf + r.pos - 8));
		return OK;
	}
	ERR_FAIL_COND_V(!r.u32(value), ERR_INVALID_DATA);
	if (p_type == Variant::BOOL) {
		r_variant = value != 0;
	} else if (p_type == Variant::INT) {
		r_variant = int64_t(int32_t(value));
	} else {
		r_variant = double(load_le_float(r.buf + r.pos - 4));
	}
	return OK;
}

Error decode_signal(Variant &r_variant, Reader &r, bool p_allow_objects) {
	String name;
	const Error err = decode_string(r, name);
	if (err != OK) {
		return err;
	}
	uint64_t id;
	ERR_FAIL_COND_V(!r.u64(id), ERR_INVALID_DATA);
	// Without objects the sender's id is not trusted: the signal comes back empty.
	r_variant = p_allow_objects ? Signal(ObjectID(id), StringName(name)) : Signal();
	return OK;
}

Error decode(Variant &r_variant, Reader &r, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > MARSHALLS_MAX_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	uint32_t header;
	ERR_FAIL_COND_V(!r.u32(header), ERR_INVALID_DATA);
	ERR_FAIL_COND_V((header & VARIANT_HEADER_TYPE_BITS) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);
	const Variant::Type type = Variant::Type(header & VARIANT_HEADER_TYPE_BITS);
	const bool wide = header & VARIANT_HEADER_WIDE;
	switch (type) {
		case Variant::NIL:
			r_variant = Variant();
			return OK;
		case Variant::CALLABLE:
			r_variant = Callable();
			return OK;
		case Variant::BOOL:
		case Variant::INT:
		case Variant::FLOAT:
			return decode_scalar(r_variant, r, type, wide);
		case Variant::STRING:
		case Variant::STRING_NAME: {
			String s;
			const Error err = decode_string(r, s);
			if (err == OK) {
				r_variant = type == Variant::STRING ? Variant(s) : Variant(StringName(s));
			}
			return err;
		}
		case Variant::NODE_PATH:
			return decode_node_path(r_variant, r);
		case Variant::RID: {
			uint64_t id;
			ERR_FAIL_COND_V(!r.u64(id), ERR_INVALID_DATA);
			r_variant = ::RID::from_uint64(id);
			return OK;
		}
		case Variant::OBJECT:
			return decode_object(r_variant, r, header, p_allow_objects, p_depth);
		case Variant::SIGNAL:
			return decode_signal(r_variant, r, p_allow_objects);
		case Variant::ARRAY:
			return decode_array(r_variant, r, header, p_allow_objects, p_depth);
		case Variant::DICTIONARY:
			return decode_dictionary(r_variant, r, header, p_allow_objects, p_depth);
		default:
			break;
	}
	if (type >= Variant::PACKED_BYTE_ARRAY) {
		return decode_packed(r_variant, r, type, wide);
	}
	return decode_math(r_variant, r, type, wide);
}

} // namespace marshalls_decode_local

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects,
					 int p_depth) {
	ERR_FAIL_COND_V(p_len < 0 || (p_len > 0 && !p_buffer), ERR_INVALID_PARAMETER);
	marshalls_decode_local::Reader r{p_buffer, p_len};
	Variant value;
	const Error err = marshalls_decode_local::decode(value, r, p_allow_objects, p_depth);
	if (err != OK) {
		return err;
	}
	r_variant = value;
	if (r_len) {
		*r_len = r.pos;
	}
	return OK;
}
