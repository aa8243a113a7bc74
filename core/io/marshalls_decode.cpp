#include "core/io/marshalls.h"

#include "core/error/error_macros.h"
#include "core/io/encoded_object_as_id.h"
#include "core/io/resource_loader.h"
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
#include "core/variant/variant_internal.h"

#include <cstring>

// The reports quote each failed check as written below: the names `buf`, `len`,
// `count`, `strlen`, `pad` and `str` are the ones those texts use.

namespace marshalls_decode_local {

// Short ASCII texts already decoded within one call, by content. Keys repeat
// across the records of a payload: sharing the first copy (strings are
// copy-on-write) saves a conversion and an allocation per repeat.
class TextCache {
	static constexpr int SLOTS = 64;
	static constexpr int32_t MAX_LENGTH = 32;
	String slots[SLOTS];

public:
	// The slot for text of these bytes when such text is cached at all, else null.
	String *slot_for(const uint8_t *p_bytes, int32_t p_length) {
		if (p_length == 0 || p_length > MAX_LENGTH || !is_plain_ascii(p_bytes, p_length)) {
			return nullptr;
		}
		uint32_t hash = 2166136261u;
		for (int32_t i = 0; i < p_length; i++) {
			hash = (hash ^ p_bytes[i]) * 16777619u;
		}
		return &slots[hash % SLOTS];
	}
	// Whether p_text is the text of the bytes, which are plain ASCII.
	static bool holds(const String &p_text, const uint8_t *p_bytes, int32_t p_length) {
		if (p_text.length() != p_length) {
			return false;
		}
		const char32_t *chars = p_text.ptr();
		for (int32_t i = 0; i < p_length; i++) {
			if (chars[i] != p_bytes[i]) {
				return false;
			}
		}
		return true;
	}
	// ASCII without a zero byte: its UTF-8 decoding is the bytes themselves.
	static bool is_plain_ascii(const uint8_t *p_bytes, int32_t p_length) {
		for (int32_t i = 0; i < p_length; i++) {
			if (p_bytes[i] == 0 || p_bytes[i] >= 0x80) {
				return false;
			}
		}
		return true;
	}
};

// The read position (the next byte, the bytes that remain and the bytes used)
// and the texts decoded so far.
struct Cursor {
	struct Position {
		const uint8_t *buf;
		int len;
		int used = 0;
	} at;
	TextCache texts;

	void advance(int p_count) {
		at.buf += p_count;
		at.len -= p_count;
		at.used += p_count;
	}
};

struct TypeInfo {
	Variant::Type type = Variant::NIL;
	StringName class_name;
	Ref<Resource> script;
};

const char *const ENCODED_OBJECT_AS_ID = "EncodedObjectAsID";
// The most elements a container makes room for before they are read.
constexpr uint32_t RESERVE_CAP = 1 << 16;

// Overflow checks of 32-bit sizes, spelled as their reports quote them.
#define MARSHALLS_FAIL_ADD_OF(m_a, m_b, m_err)                                                                         \
	ERR_FAIL_COND_V(((int32_t)(m_b)) < 0 || ((int32_t)(m_a)) < 0 || ((int32_t)(m_a)) > 2147483647 - ((int32_t)(m_b)),  \
					m_err)
#define MARSHALLS_FAIL_MUL_OF(m_a, m_b, m_err)                                                                         \
	ERR_FAIL_COND_V(((int32_t)(m_a)) < 0 || ((int32_t)(m_b)) <= 0 || ((int32_t)(m_a)) > 2147483647 / ((int32_t)(m_b)), \
					m_err)

// Checks one string field and moves past it; r_text and r_length give its bytes.
Error read_string_field(Cursor &c, const uint8_t *&r_text, int32_t &r_length) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t strlen = int32_t(load_le_uint32(buf));
	c.advance(4);
	const int32_t pad = strlen % 4 ? 4 - strlen % 4 : 0;
	MARSHALLS_FAIL_ADD_OF(strlen, pad, ERR_FILE_EOF);
	ERR_FAIL_COND_V(strlen < 0 || strlen + pad > len, ERR_FILE_EOF);
	r_text = buf;
	r_length = strlen;
	c.advance(strlen + pad);
	return OK;
}

// Decodes strlen bytes of UTF-8 into str, which is empty. Plain ASCII is
// widened straight into a string sized once.
Error decode_text(String &str, const uint8_t *buf, int32_t strlen) {
	if (!TextCache::is_plain_ascii(buf, strlen)) {
		ERR_FAIL_COND_V(str.append_utf8((const char *)buf, strlen) != OK, ERR_INVALID_DATA);
		return OK;
	}
	if (strlen == 0) {
		return OK;
	}
	ERR_FAIL_COND_V(str.resize(strlen + 1) != OK, ERR_OUT_OF_MEMORY);
	char32_t *chars = str.ptrw();
	for (int32_t i = 0; i < strlen; i++) {
		chars[i] = buf[i];
	}
	chars[strlen] = 0;
	return OK;
}

// One string field into r_string, which is empty.
Error _decode_string(Cursor &c, String &r_string) {
	const uint8_t *text = nullptr;
	int32_t length = 0;
	const Error err = read_string_field(c, text, length);
	return err == OK ? decode_text(r_string, text, length) : err;
}

// A String value, decoded in place in r_variant or shared with an equal one
// decoded before.
Error decode_string_value(Variant &r_variant, Cursor &c) {
	const uint8_t *text = nullptr;
	int32_t length = 0;
	Error err = read_string_field(c, text, length);
	if (err != OK) {
		return err;
	}
	String *cached = c.texts.slot_for(text, length);
	if (cached && TextCache::holds(*cached, text, length)) {
		r_variant = *cached;
		return OK;
	}
	r_variant = String();
	// The Variant is ours and holds a String: its text is written where it stays.
	String &str = const_cast<String &>(VariantInternal::get<String>(r_variant));
	err = decode_text(str, text, length);
	if (err == OK && cached) {
		*cached = str;
	}
	return err;
}

// The container type of a script: the native class its instances extend.
Error decode_script_type(const String &path, TypeInfo &r_type) {
	ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://") || !ResourceLoader::exists(path, "Script"),
						ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
	r_type.script = ResourceLoader::load(path, "Script", ResourceFormatLoader::CACHE_MODE_REUSE);
	ERR_FAIL_COND_V_MSG(r_type.script.is_null(), ERR_INVALID_DATA, vformat("Can't load script at path \"%s\".", path));
	r_type.class_name = r_type.script->call("get_instance_base_type");
	return OK;
}

Error _decode_container_type(Cursor &c, bool p_allow_objects, uint32_t p_kind, TypeInfo &r_type) {
	auto &[buf, len, used] = c.at;
	switch (p_kind) {
		case CONTAINER_KIND_NONE:
			return OK;
		case CONTAINER_KIND_BUILTIN: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const uint32_t bt = load_le_uint32(buf);
			c.advance(4);
			ERR_FAIL_INDEX_V(bt, Variant::VARIANT_MAX, ERR_INVALID_DATA);
			r_type.type = Variant::Type(bt);
			if (r_type.type == Variant::OBJECT && !p_allow_objects) {
				r_type.class_name = ENCODED_OBJECT_AS_ID;
			}
			return OK;
		}
		case CONTAINER_KIND_CLASS_NAME: {
			String name;
			const Error err = _decode_string(c, name);
			if (err != OK) {
				return err;
			}
			r_type.type = Variant::OBJECT;
			r_type.class_name = p_allow_objects ? StringName(name) : StringName(ENCODED_OBJECT_AS_ID);
			return OK;
		}
		case CONTAINER_KIND_SCRIPT: {
			String path;
			const Error err = _decode_string(c, path);
			if (err != OK) {
				return err;
			}
			r_type.type = Variant::OBJECT;
			if (!p_allow_objects) {
				// Not even checked: without objects no script is loaded.
				r_type.class_name = ENCODED_OBJECT_AS_ID;
				return OK;
			}
			return decode_script_type(path, r_type);
		}
		default:
			ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Invalid container type kind.");
	}
}

Error decode_variant_at(Variant &r_variant, Cursor &c, bool p_allow_objects, int p_depth);

// A nested value; a failure is reported once per enclosing container.
Error decode_element(Variant &r_variant, Cursor &c, bool p_allow_objects, int p_depth) {
	const Error err = decode_variant_at(r_variant, c, p_allow_objects, p_depth + 1);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");
	return OK;
}

Error decode_array(Variant &r_variant, Cursor &c, uint32_t p_header, bool p_allow_objects, int p_depth) {
	auto &[buf, len, used] = c.at;
	TypeInfo type;
	Error err = _decode_container_type(c, p_allow_objects, (p_header >> VARIANT_HEADER_KIND_SHIFT) & 3, type);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t count = load_le_uint32(buf) & 0x7FFFFFFF;
	c.advance(4);
	Array a;
	if (type.type != Variant::NIL) {
		a.set_typed(type.type, type.class_name);
	}
	// Every element takes at least 4 bytes, so the loop ends with the buffer; the
	// room made up front is bounded by the buffer and by a fixed cap. An untyped
	// array takes each element as it is, decoded straight into its slot; a typed
	// one checks each element as it is appended.
	const uint32_t room = MIN(MIN(count, uint32_t(len / 4)), RESERVE_CAP);
	const uint32_t in_place = type.type == Variant::NIL ? room : 0;
	ERR_FAIL_COND_V((in_place ? a.resize(int(in_place)) : a.reserve(int(room))) != OK, ERR_OUT_OF_MEMORY);
	Variant *slots = in_place ? &a[0] : nullptr;
	for (uint32_t i = 0; i < count; i++) {
		if (i < in_place) {
			err = decode_element(slots[i], c, p_allow_objects, p_depth);
			if (err != OK) {
				return err;
			}
			continue;
		}
		Variant value;
		err = decode_element(value, c, p_allow_objects, p_depth);
		if (err != OK) {
			return err;
		}
		a.push_back(value);
	}
	r_variant = a;
	return OK;
}

Error decode_dictionary(Variant &r_variant, Cursor &c, uint32_t p_header, bool p_allow_objects, int p_depth) {
	auto &[buf, len, used] = c.at;
	TypeInfo key_type, value_type;
	Error err = _decode_container_type(c, p_allow_objects, (p_header >> VARIANT_HEADER_KIND_SHIFT) & 3, key_type);
	if (err == OK) {
		err = _decode_container_type(c, p_allow_objects, (p_header >> VARIANT_HEADER_VALUE_KIND_SHIFT) & 3, value_type);
	}
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t count = load_le_uint32(buf) & 0x7FFFFFFF;
	c.advance(4);
	Dictionary d;
	if (key_type.type != Variant::NIL || value_type.type != Variant::NIL) {
		d.set_typed(key_type.type, key_type.class_name, Variant(key_type.script.ptr()), value_type.type,
					value_type.class_name, Variant(value_type.script.ptr()));
	}
	// Every pair takes at least 8 bytes.
	d.reserve(int(MIN(MIN(count, uint32_t(len / 8)), RESERVE_CAP)));
	// An untyped dictionary takes each value straight into the slot the key's
	// write access gives. A typed one checks the value as well as the key, so
	// a payload cannot put a value of another type into it.
	const bool typed = d.is_typed();
	for (uint32_t i = 0; i < count; i++) {
		Variant key;
		err = decode_element(key, c, p_allow_objects, p_depth);
		if (err == OK && !typed) {
			err = decode_element(d[static_cast<Variant &&>(key)], c, p_allow_objects, p_depth);
		} else if (err == OK) {
			Variant value;
			err = decode_element(value, c, p_allow_objects, p_depth);
			if (err == OK) {
				d.set(key, value);
			}
		}
		if (err != OK) {
			return err;
		}
	}
	r_variant = d;
	return OK;
}

Error decode_object_by_id(Variant &r_variant, Cursor &c) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
	const uint64_t id = load_le_uint64(buf);
	c.advance(8);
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

// The "script" property of a whole object: an existing script resource under res://.
Error decode_object_script(Object *p_object, const Variant &value) {
	ERR_FAIL_COND_V_MSG(value.get_type() != Variant::STRING, ERR_INVALID_DATA,
						"Invalid value for \"script\" property, expected script path as String.");
	const String path = value;
	ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://") || !ResourceLoader::exists(path, "Script"),
						ERR_INVALID_DATA, vformat("Invalid script path \"%s\".", path));
	const Ref<Resource> script = ResourceLoader::load(path, "Script", ResourceFormatLoader::CACHE_MODE_REUSE);
	ERR_FAIL_COND_V_MSG(script.is_null(), ERR_INVALID_DATA, vformat("Can't load script at path \"%s\".", path));
	p_object->set_script(Variant(script.ptr()));
	return OK;
}

Error decode_object_properties(Object *p_object, Cursor &c, bool p_allow_objects, int p_depth) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t count = int32_t(load_le_uint32(buf));
	c.advance(4);
	for (int32_t i = 0; i < count; i++) {
		String name;
		Variant value;
		Error err = _decode_string(c, name);
		if (err == OK) {
			err = decode_variant_at(value, c, p_allow_objects, p_depth + 1);
		}
		if (err == OK && name == "script" && value.get_type() != Variant::NIL) {
			err = decode_object_script(p_object, value);
		} else if (err == OK) {
			p_object->set(name, value);
		}
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

Error decode_object(Variant &r_variant, Cursor &c, uint32_t p_header, bool p_allow_objects, int p_depth) {
	if (p_header & VARIANT_HEADER_AS_ID) {
		return decode_object_by_id(r_variant, c);
	}
	ERR_FAIL_COND_V(!p_allow_objects, ERR_UNAUTHORIZED);
	String str;
	const Error err = _decode_string(c, str);
	if (err != OK) {
		return err;
	}
	if (str.is_empty()) {
		r_variant = Variant(static_cast<Object *>(nullptr));
		return OK;
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(str), ERR_INVALID_DATA);
	Object *obj = ClassDB::instantiate(str);
	ERR_FAIL_NULL_V(obj, ERR_UNAVAILABLE);
	// A reference-counted object goes with its last reference; any other is freed on failure.
	Variant held(obj);
	const Error properties_err = decode_object_properties(obj, c, p_allow_objects, p_depth);
	if (properties_err != OK) {
		const bool counted = obj->is_ref_counted();
		held = Variant();
		if (!counted) {
			memdelete(obj);
		}
		return properties_err;
	}
	r_variant = held;
	return OK;
}

Error decode_node_path(Variant &r_variant, Cursor &c) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	// Only the layout with bit 31 set is read.
	if (!(load_le_uint32(buf) & 0x80000000u)) {
		ERR_FAIL_V(ERR_INVALID_DATA);
	}
	ERR_FAIL_COND_V(len < 12, ERR_INVALID_DATA);
	const uint32_t names = load_le_uint32(buf) & 0x7FFFFFFF;
	const uint32_t subnames = load_le_uint32(buf + 4);
	const uint32_t flags = load_le_uint32(buf + 8);
	c.advance(12);
	const int64_t total = int64_t(names) + subnames + ((flags & 2) ? 1 : 0);
	Vector<StringName> path, subpath;
	// Every string field takes at least 4 bytes, so the loop ends with the buffer.
	for (int64_t i = 0; i < total; i++) {
		String s;
		const Error err = _decode_string(c, s);
		if (err != OK) {
			return err;
		}
		(i < names ? path : subpath).push_back(StringName(s));
	}
	r_variant = NodePath(path, subpath, flags & 1);
	return OK;
}

// Copies 4-byte words into T, or narrows 8-byte reals into its 4-byte ones.
template <typename T>
void read_words(const uint8_t *p_src, bool p_wide, T &r_value) {
	constexpr int words = int(sizeof(T) / 4);
	if (!p_wide) {
		memcpy(static_cast<void *>(&r_value), p_src, sizeof(T));
		return;
	}
	float f[words];
	for (int i = 0; i < words; i++) {
		f[i] = float(load_le_double(p_src + 8 * i));
	}
	memcpy(static_cast<void *>(&r_value), f, sizeof(T));
}

template <typename T>
Error read_math(Variant &r_variant, Cursor &c, bool p_wide) {
	T value;
	read_words(c.at.buf, p_wide, value);
	c.advance(int(p_wide ? sizeof(T) * 2 : sizeof(T)));
	r_variant = value;
	return OK;
}

// Real-valued math types: a payload of m_n floats, or doubles when wide.
#define MARSHALLS_REAL_CASE(m_type, m_class, m_n)                                                                      \
	case Variant::m_type:                                                                                              \
		if (wide) {                                                                                                    \
			ERR_FAIL_COND_V((size_t)len < sizeof(double) * m_n, ERR_INVALID_DATA);                                     \
		} else {                                                                                                       \
			ERR_FAIL_COND_V((size_t)len < sizeof(float) * m_n, ERR_INVALID_DATA);                                      \
		}                                                                                                              \
		return read_math<m_class>(r_variant, c, wide);
// Integer vectors and colours: always m_n 4-byte words.
#define MARSHALLS_WORD_CASE(m_type, m_class, m_n)                                                                      \
	case Variant::m_type:                                                                                              \
		ERR_FAIL_COND_V(len < 4 * m_n, ERR_INVALID_DATA);                                                              \
		return read_math<m_class>(r_variant, c, false);

Error decode_math(Variant &r_variant, Cursor &c, Variant::Type p_type, bool wide) {
	auto &[buf, len, used] = c.at;
	switch (p_type) {
		MARSHALLS_REAL_CASE(VECTOR2, Vector2, 2)
		MARSHALLS_WORD_CASE(VECTOR2I, Vector2i, 2)
		MARSHALLS_REAL_CASE(RECT2, Rect2, 4)
		MARSHALLS_WORD_CASE(RECT2I, Rect2i, 4)
		MARSHALLS_REAL_CASE(VECTOR3, Vector3, 3)
		MARSHALLS_WORD_CASE(VECTOR3I, Vector3i, 3)
		MARSHALLS_REAL_CASE(TRANSFORM2D, Transform2D, 6)
		MARSHALLS_REAL_CASE(VECTOR4, Vector4, 4)
		MARSHALLS_WORD_CASE(VECTOR4I, Vector4i, 4)
		MARSHALLS_REAL_CASE(PLANE, Plane, 4)
		MARSHALLS_REAL_CASE(QUATERNION, Quaternion, 4)
		MARSHALLS_REAL_CASE(AABB, ::AABB, 6)
		MARSHALLS_REAL_CASE(BASIS, Basis, 9)
		MARSHALLS_REAL_CASE(TRANSFORM3D, Transform3D, 12)
		MARSHALLS_REAL_CASE(PROJECTION, Projection, 16)
		MARSHALLS_WORD_CASE(COLOR, Color, 4)
		default:
			ERR_FAIL_V(ERR_BUG);
	}
}

#undef MARSHALLS_REAL_CASE
#undef MARSHALLS_WORD_CASE

template <typename T>
Error read_packed(Variant &r_variant, Cursor &c, int32_t p_count, bool p_wide) {
	Vector<T> values;
	ERR_FAIL_COND_V(values.resize(p_count) != OK, ERR_OUT_OF_MEMORY);
	T *dst = values.ptrw();
	const int element = int(p_wide ? sizeof(T) * 2 : sizeof(T));
	if (!p_wide && p_count) {
		// The host is little-endian, as the encoding is: one block copy.
		memcpy(static_cast<void *>(dst), c.at.buf, size_t(p_count) * sizeof(T));
	} else {
		for (int32_t i = 0; i < p_count; i++) {
			read_words(c.at.buf + int64_t(i) * element, true, dst[i]);
		}
	}
	c.advance(p_count * element);
	r_variant = values;
	return OK;
}

// Number arrays: the count checked against the element size as the reports spell it.
// (Formatting stays off: the checks are quoted with their spacing.)
// clang-format off
#define MARSHALLS_NUMBER_CASE(m_type, m_class, m_size)                                                                 \
	case Variant::m_type:                                                                                              \
		MARSHALLS_FAIL_MUL_OF(count, m_size, ERR_INVALID_DATA);                                                        \
		ERR_FAIL_COND_V(count < 0 || count * m_size > len, ERR_INVALID_DATA);                                          \
		return read_packed<m_class>(r_variant, c, count, false);
// Vector arrays: float components, or double ones when wide.
#define MARSHALLS_VECTOR_CASE(m_type, m_class, m_n)                                                                    \
	case Variant::m_type:                                                                                              \
		if (wide) {                                                                                                    \
			MARSHALLS_FAIL_MUL_OF(count, sizeof(double) * m_n, ERR_INVALID_DATA);                                      \
			ERR_FAIL_COND_V(count < 0 || count * sizeof(double) * m_n > (size_t)len, ERR_INVALID_DATA);               \
		} else {                                                                                                       \
			MARSHALLS_FAIL_MUL_OF(count, sizeof(float) * m_n, ERR_INVALID_DATA);                                       \
			ERR_FAIL_COND_V(count < 0 || count * sizeof(float) * m_n > (size_t)len, ERR_INVALID_DATA);                \
		}                                                                                                              \
		return read_packed<m_class>(r_variant, c, count, wide);
// clang-format on

Error decode_number_array(Variant &r_variant, Cursor &c, Variant::Type p_type, bool wide) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t count = int32_t(load_le_uint32(buf));
	c.advance(4);
	switch (p_type) {
		MARSHALLS_NUMBER_CASE(PACKED_INT32_ARRAY, int32_t, 4)
		MARSHALLS_NUMBER_CASE(PACKED_INT64_ARRAY, int64_t, 8)
		MARSHALLS_NUMBER_CASE(PACKED_FLOAT32_ARRAY, float, 4)
		MARSHALLS_NUMBER_CASE(PACKED_FLOAT64_ARRAY, double, 8)
		MARSHALLS_VECTOR_CASE(PACKED_VECTOR2_ARRAY, Vector2, 2)
		MARSHALLS_VECTOR_CASE(PACKED_VECTOR3_ARRAY, Vector3, 3)
		MARSHALLS_NUMBER_CASE(PACKED_COLOR_ARRAY, Color, 4 * 4)
		MARSHALLS_VECTOR_CASE(PACKED_VECTOR4_ARRAY, Vector4, 4)
		default:
			ERR_FAIL_V(ERR_BUG);
	}
}

#undef MARSHALLS_NUMBER_CASE
#undef MARSHALLS_VECTOR_CASE

Error decode_byte_array(Variant &r_variant, Cursor &c) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t count = int32_t(load_le_uint32(buf));
	c.advance(4);
	ERR_FAIL_COND_V(count < 0 || count > len, ERR_INVALID_DATA);
	PackedByteArray bytes;
	ERR_FAIL_COND_V(bytes.resize(count) != OK, ERR_OUT_OF_MEMORY);
	if (count) {
		memcpy(bytes.ptrw(), buf, size_t(count));
	}
	// The pad counts as used even when the buffer ends before it.
	const int pad = count % 4 ? 4 - count % 4 : 0;
	c.advance(count);
	const int present = MIN(pad, len);
	c.advance(present);
	c.at.used += pad - present;
	r_variant = bytes;
	return OK;
}

Error decode_string_array(Variant &r_variant, Cursor &c) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const int32_t count = int32_t(load_le_uint32(buf));
	c.advance(4);
	PackedStringArray strings;
	// Every string field takes at least 4 bytes, so the loop ends with the buffer.
	for (int32_t i = 0; i < count; i++) {
		String s;
		const Error err = _decode_string(c, s);
		if (err != OK) {
			return err;
		}
		strings.push_back(s);
	}
	r_variant = strings;
	return OK;
}

Error decode_scalar(Variant &r_variant, Cursor &c, Variant::Type p_type, bool wide) {
	auto &[buf, len, used] = c.at;
	if (p_type == Variant::FLOAT) {
		if (wide) {
			ERR_FAIL_COND_V((size_t)len < sizeof(double), ERR_INVALID_DATA);
			r_variant = load_le_double(buf);
			c.advance(8);
		} else {
			ERR_FAIL_COND_V((size_t)len < sizeof(float), ERR_INVALID_DATA);
			r_variant = double(load_le_float(buf));
			c.advance(4);
		}
		return OK;
	}
	if (p_type == Variant::INT && wide) {
		ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
		r_variant = int64_t(load_le_uint64(buf));
		c.advance(8);
		return OK;
	}
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t value = load_le_uint32(buf);
	c.advance(4);
	r_variant = p_type == Variant::BOOL ? Variant(value != 0) : Variant(int64_t(int32_t(value)));
	return OK;
}

Error decode_signal(Variant &r_variant, Cursor &c, bool p_allow_objects) {
	auto &[buf, len, used] = c.at;
	String name;
	const Error err = _decode_string(c, name);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
	const uint64_t id = load_le_uint64(buf);
	c.advance(8);
	// Without objects the sender's id is not trusted: the signal comes back empty.
	r_variant = p_allow_objects ? Signal(ObjectID(id), StringName(name)) : Signal();
	return OK;
}

Error decode_text_or_handle(Variant &r_variant, Cursor &c, Variant::Type p_type) {
	auto &[buf, len, used] = c.at;
	if (p_type == Variant::RID) {
		ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
		r_variant = ::RID::from_uint64(load_le_uint64(buf));
		c.advance(8);
		return OK;
	}
	if (p_type == Variant::STRING) {
		return decode_string_value(r_variant, c);
	}
	String s;
	const Error err = _decode_string(c, s);
	if (err == OK) {
		r_variant = StringName(s);
	}
	return err;
}

Error decode_variant_at(Variant &r_variant, Cursor &c, bool p_allow_objects, int p_depth) {
	auto &[buf, len, used] = c.at;
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
	const uint32_t header = load_le_uint32(buf);
	ERR_FAIL_COND_V((header & 0xFF) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);
	c.advance(4);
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
			return decode_scalar(r_variant, c, type, wide);
		case Variant::STRING:
		case Variant::STRING_NAME:
		case Variant::RID:
			return decode_text_or_handle(r_variant, c, type);
		case Variant::NODE_PATH:
			return decode_node_path(r_variant, c);
		case Variant::OBJECT:
			return decode_object(r_variant, c, header, p_allow_objects, p_depth);
		case Variant::SIGNAL:
			return decode_signal(r_variant, c, p_allow_objects);
		case Variant::ARRAY:
			return decode_array(r_variant, c, header, p_allow_objects, p_depth);
		case Variant::DICTIONARY:
			return decode_dictionary(r_variant, c, header, p_allow_objects, p_depth);
		case Variant::PACKED_BYTE_ARRAY:
			return decode_byte_array(r_variant, c);
		case Variant::PACKED_STRING_ARRAY:
			return decode_string_array(r_variant, c);
		default:
			break;
	}
	if (type >= Variant::PACKED_INT32_ARRAY) {
		return decode_number_array(r_variant, c, type, wide);
	}
	return decode_math(r_variant, c, type, wide);
}

#undef MARSHALLS_FAIL_ADD_OF
#undef MARSHALLS_FAIL_MUL_OF

} // namespace marshalls_decode_local

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects,
					 int p_depth) {
	ERR_FAIL_COND_V(p_len < 0 || (p_len > 0 && !p_buffer), ERR_INVALID_PARAMETER);
	marshalls_decode_local::Cursor c{{p_buffer, p_len}, {}};
	Variant value;
	const Error err = marshalls_decode_local::decode_variant_at(value, c, p_allow_objects, p_depth);
	if (err != OK) {
		return err;
	}
	r_variant = value;
	if (r_len) {
		*r_len = c.at.used;
	}
	return OK;
}
