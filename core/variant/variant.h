#pragma once

#include "core/error/error_macros.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/safe_refcount.h"
#include "core/templates/span.h"
#include "core/templates/vector.h"

typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
typedef Vector<String> PackedStringArray;

// The engine's tagged value: a 32-bit type tag followed by a 16-byte payload.
// Small values live inline; strings, names and paths keep their own shared
// handle in the payload; packed arrays point to a shared, counted holder.
//
// A single Variant is not synchronised. Variants that share a payload may live on
// different threads: every shared count is atomic and is only raised by a
// conditional increment that refuses a count of 0.
class Variant {
public:
	// The numbers are part of every stored and transmitted value: never reorder.
	enum Type {
		NIL,
		BOOL,
		INT,
		FLOAT,
		STRING,
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		VECTOR4,
		VECTOR4I,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		PROJECTION,
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		PACKED_VECTOR4_ARRAY,
		VARIANT_MAX
	};

	// Shared holder of a packed array; copies of a packed Variant share one holder,
	// so they denote the same array object.
	struct PackedArrayRefBase {
		AtomicRefCount refcount;
		virtual ~PackedArrayRefBase() {}
	};

	template <typename T>
	struct PackedArrayRef : PackedArrayRefBase {
		Vector<T> array;
	};

private:
	Type type = NIL;

	// Every constructor starts from a zero-filled payload.
	union {
		alignas(8) uint8_t _mem[16];
		bool _bool;
		int64_t _int;
		double _float;
		PackedArrayRefBase *packed_array;
	} _data{};

	// Types whose payload owns something that must be released.
	static constexpr bool NEEDS_DEINIT[VARIANT_MAX] = {
			false, false, false, false, true,  false, false, false, false, false, // NIL ... VECTOR3
			false, true,  false, false, false, false, true,	 true,	true,  true,  // VECTOR3I ... PROJECTION
			false, true,  true,	 false, true,  true,  true,	 true,	true,  true,  // COLOR ... PACKED_BYTE_ARRAY
			true,  true,  true,	 true,	true,  true,  true,	 true,	true, // PACKED_INT32_ARRAY ... PACKED_VECTOR4_ARRAY
	};

	template <typename T>
	T *_payload() {
		return reinterpret_cast<T *>(_data._mem);
	}
	template <typename T>
	const T *_payload() const {
		return reinterpret_cast<const T *>(_data._mem);
	}

	template <typename T>
	void _init_packed(Type p_type, const Vector<T> &p_array);
	template <typename T>
	const Vector<T> &_packed() const {
		return static_cast<const PackedArrayRef<T> *>(_data.packed_array)->array;
	}
	void _reference_packed(const Variant &p_variant);
	void _assign_packed(const Variant &p_variant);
	template <typename T>
	Vector<T> _to_packed(Type p_type) const;
	template <typename T>
	String _stringify_packed(int p_recursion_count) const;
	void _init_int(int64_t p_int);
	void _init_float(double p_float);
	// Releases the payload by type; the tag is left for the caller to reset.
	void _clear_internal();

public:
	static bool needs_deinit(Type p_type) { return NEEDS_DEINIT[p_type]; }

	Type get_type() const { return type; }
	static String get_type_name(Type p_type);

	// Makes this Variant a copy of p_variant, releasing what it held first.
	void reference(const Variant &p_variant);
	// Takes p_variant's tag and payload as they are and leaves it NIL; no count changes.
	void move_assign(Variant &p_variant);
	void clear() {
		if (needs_deinit(type)) {
			_clear_internal();
		}
		type = NIL;
	}

	bool is_zero() const;
	uint32_t hash() const;
	String stringify(int p_recursion_count = 0) const;
	// A value's text as written inside a container: strings, names and paths quoted.
	static String stringify_element(const Variant &p_variant, int p_recursion_count);

	operator bool() const { return !is_zero(); }
	operator uint8_t() const;
	operator int32_t() const;
	operator uint32_t() const;
	operator int64_t() const;
	operator uint64_t() const;
	operator float() const;
	operator double() const;
	operator String() const { return stringify(); }
	operator StringName() const;
	operator NodePath() const;
	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;

	Variant &operator=(const Variant &p_variant);
	Variant &operator=(Variant &&p_variant) {
		move_assign(p_variant);
		return *this;
	}

	Variant() {}
	Variant(const Variant &p_variant) { reference(p_variant); }
	Variant(Variant &&p_variant) {
		type = p_variant.type;
		_data = p_variant._data;
		p_variant.type = NIL;
	}

	Variant(bool p_bool);
	Variant(signed char p_int) { _init_int(p_int); }
	Variant(unsigned char p_int) { _init_int(p_int); }
	Variant(short p_int) { _init_int(p_int); }
	Variant(unsigned short p_int) { _init_int(p_int); }
	Variant(int p_int) { _init_int(p_int); }
	Variant(unsigned int p_int) { _init_int(p_int); }
	Variant(long p_int) { _init_int(p_int); }
	Variant(unsigned long p_int) { _init_int(int64_t(p_int)); }
	Variant(long long p_int) { _init_int(p_int); }
	Variant(unsigned long long p_int) { _init_int(int64_t(p_int)); }
	Variant(float p_float) { _init_float(p_float); }
	Variant(double p_float) { _init_float(p_float); }
	Variant(const String &p_string);
	// Zero-terminated Latin-1 text; null gives the empty string.
	Variant(const char *p_string);
	Variant(const char32_t *p_string);
	Variant(const StringName &p_name);
	Variant(const NodePath &p_path);
	Variant(const PackedByteArray &p_array);
	Variant(const PackedInt32Array &p_array);
	Variant(const PackedInt64Array &p_array);
	Variant(const PackedFloat32Array &p_array);
	Variant(const PackedFloat64Array &p_array);
	Variant(const PackedStringArray &p_array);
	// Pointers of other types would silently become bool.
	Variant(const void *) = delete;

	~Variant() {
		if (needs_deinit(type)) {
			_clear_internal();
		}
	}
};

static_assert(sizeof(Variant) == 24, "a Variant is a 4-byte tag and a 16-byte payload aligned to 8 bytes");

// Builds a message from a printf-style format (see String::sprintf). A bad format
// is reported once and gives the empty String.
template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	bool error = false;
	const String fmt = p_text.sprintf(Span<Variant>(args, sizeof...(p_args)), &error);
	ERR_FAIL_COND_V_MSG(error, String(), String("Formatting error in string \"") + p_text + "\": " + fmt + ".");
	return fmt;
}
