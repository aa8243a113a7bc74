#include "core/variant/variant.h"

#include "core/os/memory.h"
#include "core/typedefs.h"

#include <cstring>

namespace {

// Calls p_visit.template operator()<T>() with the element type of a packed array type.
template <typename Visitor>
auto visit_packed(Variant::Type p_type, Visitor &&p_visit) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return p_visit.template operator()<uint8_t>();
		case Variant::PACKED_INT32_ARRAY:
			return p_visit.template operator()<int32_t>();
		case Variant::PACKED_INT64_ARRAY:
			return p_visit.template operator()<int64_t>();
		case Variant::PACKED_FLOAT32_ARRAY:
			return p_visit.template operator()<float>();
		case Variant::PACKED_FLOAT64_ARRAY:
			return p_visit.template operator()<double>();
		default:
			return p_visit.template operator()<String>();
	}
}

bool is_packed(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_STRING_ARRAY;
}

} // namespace

String Variant::get_type_name(Type p_type) {
	static const char *const names[VARIANT_MAX] = {"Nil",
												   "bool",
												   "int",
												   "float",
												   "String",
												   "Vector2",
												   "Vector2i",
												   "Rect2",
												   "Rect2i",
												   "Vector3",
												   "Vector3i",
												   "Transform2D",
												   "Vector4",
												   "Vector4i",
												   "Plane",
												   "Quaternion",
												   "AABB",
												   "Basis",
												   "Transform3D",
												   "Projection",
												   "Color",
												   "StringName",
												   "NodePath",
												   "RID",
												   "Object",
												   "Callable",
												   "Signal",
												   "Dictionary",
												   "Array",
												   "PackedByteArray",
												   "PackedInt32Array",
												   "PackedInt64Array",
												   "PackedFloat32Array",
												   "PackedFloat64Array",
												   "PackedStringArray",
												   "PackedVector2Array",
												   "PackedVector3Array",
												   "PackedColorArray",
												   "PackedVector4Array"};
	if (p_type < 0 || p_type >= VARIANT_MAX) {
		return String();
	}
	return String(names[p_type]);
}

// Life cycle.

void Variant::_clear_internal() {
	switch (type) {
		case STRING:
			_payload<String>()->~String();
			break;
		case STRING_NAME:
			_payload<StringName>()->~StringName();
			break;
		case NODE_PATH:
			_payload<NodePath>()->~NodePath();
			break;
		default:
			if (is_packed(type) && _data.packed_array->refcount.decrement() == 0) {
				memdelete(_data.packed_array);
			}
			break;
	}
}

template <typename T>
void Variant::_init_packed(Type p_type, const Vector<T> &p_array) {
	PackedArrayRef<T> *holder = memnew(PackedArrayRef<T>);
	// Without a holder the value stays NIL; the allocator has reported the failure.
	ERR_FAIL_NULL(holder);
	holder->refcount.set(1);
	holder->array = p_array;
	type = p_type;
	_data.packed_array = holder;
}

// Shares p_variant's holder; a holder already being destroyed cannot be shared and
// a fresh empty one of the same element type takes its place.
void Variant::_reference_packed(const Variant &p_variant) {
	if (p_variant._data.packed_array->refcount.conditional_increment() != 0) {
		type = p_variant.type;
		_data.packed_array = p_variant._data.packed_array;
		return;
	}
	visit_packed(p_variant.type, [&]<typename T>() { _init_packed(p_variant.type, Vector<T>()); });
}

void Variant::reference(const Variant &p_variant) {
	if (this == &p_variant) {
		return;
	}
	clear();
	memset(_data._mem, 0, sizeof(_data._mem));
	switch (p_variant.type) {
		case STRING:
			memnew_placement(_data._mem, String(*p_variant._payload<String>()));
			break;
		case STRING_NAME:
			memnew_placement(_data._mem, StringName(*p_variant._payload<StringName>()));
			break;
		case NODE_PATH:
			memnew_placement(_data._mem, NodePath(*p_variant._payload<NodePath>()));
			break;
		default:
			if (is_packed(p_variant.type)) {
				_reference_packed(p_variant);
				return;
			}
			_data = p_variant._data;
			break;
	}
	type = p_variant.type;
}

void Variant::move_assign(Variant &p_variant) {
	if (this == &p_variant) {
		return;
	}
	clear();
	type = p_variant.type;
	_data = p_variant._data;
	p_variant.type = NIL;
}

Variant &Variant::operator=(const Variant &p_variant) {
	if (this == &p_variant) {
		return *this;
	}
	if (type != p_variant.type) {
		reference(p_variant);
		return *this;
	}
	switch (type) {
		case STRING:
			*_payload<String>() = *p_variant._payload<String>();
			break;
		case STRING_NAME:
			*_payload<StringName>() = *p_variant._payload<StringName>();
			break;
		case NODE_PATH:
			*_payload<NodePath>() = *p_variant._payload<NodePath>();
			break;
		default:
			if (is_packed(type)) {
				_assign_packed(p_variant);
			} else {
				_data = p_variant._data;
			}
			break;
	}
	return *this;
}

// Same-type assignment of packed arrays: when the other's holder is being destroyed,
// this Variant keeps its own array.
void Variant::_assign_packed(const Variant &p_variant) {
	PackedArrayRefBase *other = p_variant._data.packed_array;
	if (other == _data.packed_array || other->refcount.conditional_increment() == 0) {
		return;
	}
	if (_data.packed_array->refcount.decrement() == 0) {
		memdelete(_data.packed_array);
	}
	_data.packed_array = other;
}

// Construction.

void Variant::_init_int(int64_t p_int) {
	type = INT;
	_data._int = p_int;
}

void Variant::_init_float(double p_float) {
	type = FLOAT;
	_data._float = p_float;
}

Variant::Variant(bool p_bool) {
	type = BOOL;
	_data._bool = p_bool;
}

Variant::Variant(const String &p_string) {
	type = STRING;
	memnew_placement(_data._mem, String(p_string));
}

Variant::Variant(const char *p_string) : Variant(String(p_string)) {}

Variant::Variant(const char32_t *p_string) : Variant(String(p_string)) {}

Variant::Variant(const StringName &p_name) {
	type = STRING_NAME;
	memnew_placement(_data._mem, StringName(p_name));
}

Variant::Variant(const NodePath &p_path) {
	type = NODE_PATH;
	memnew_placement(_data._mem, NodePath(p_path));
}

Variant::Variant(const PackedByteArray &p_array) {
	_init_packed(PACKED_BYTE_ARRAY, p_array);
}

Variant::Variant(const PackedInt32Array &p_array) {
	_init_packed(PACKED_INT32_ARRAY, p_array);
}

Variant::Variant(const PackedInt64Array &p_array) {
	_init_packed(PACKED_INT64_ARRAY, p_array);
}

Variant::Variant(const PackedFloat32Array &p_array) {
	_init_packed(PACKED_FLOAT32_ARRAY, p_array);
}

Variant::Variant(const PackedFloat64Array &p_array) {
	_init_packed(PACKED_FLOAT64_ARRAY, p_array);
}

Variant::Variant(const PackedStringArray &p_array) {
	_init_packed(PACKED_STRING_ARRAY, p_array);
}

// Queries.

bool Variant::is_zero() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0.0;
		case STRING:
			return _payload<String>()->is_empty();
		case STRING_NAME:
			return _payload<StringName>()->is_empty();
		case NODE_PATH:
			return _payload<NodePath>()->is_empty();
		default:
			if (is_packed(type)) {
				return visit_packed(type, [&]<typename T>() { return _packed<T>().is_empty(); });
			}
			return false;
	}
}

// Text form.

namespace {

// Backslash sequences for the backslash, the C control escapes and both quotes;
// every other character is kept.
String c_escape(const String &p_text) {
	String escaped;
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		const char *sequence = nullptr;
		switch (c) {
			case '\\':
				sequence = "\\\\";
				break;
			case '\a':
				sequence = "\\a";
				break;
			case '\b':
				sequence = "\\b";
				break;
			case '\f':
				sequence = "\\f";
				break;
			case '\n':
				sequence = "\\n";
				break;
			case '\r':
				sequence = "\\r";
				break;
			case '\t':
				sequence = "\\t";
				break;
			case '\v':
				sequence = "\\v";
				break;
			case '\'':
				sequence = "\\'";
				break;
			case '"':
				sequence = "\\\"";
				break;
			default:
				break;
		}
		if (sequence) {
			escaped += sequence;
		} else {
			escaped += c;
		}
	}
	return escaped;
}

} // namespace

template <typename T>
String Variant::_stringify_packed(int p_recursion_count) const {
	const Vector<T> &array = _packed<T>();
	String text = "[";
	for (int64_t i = 0; i < array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += stringify_element(Variant(array[i]), p_recursion_count);
	}
	text += "]";
	return text;
}

String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return "<null>";
		case BOOL:
			return _data._bool ? "true" : "false";
		case INT:
			return String::num_int64(_data._int);
		case FLOAT:
			return String::num_real64(_data._float);
		case STRING:
			return *_payload<String>();
		case STRING_NAME:
			return *_payload<StringName>();
		case NODE_PATH:
			return *_payload<NodePath>();
		default:
			if (is_packed(type)) {
				return visit_packed(type, [&]<typename T>() { return _stringify_packed<T>(p_recursion_count); });
			}
			return String();
	}
}

String Variant::stringify_element(const Variant &p_variant, int p_recursion_count) {
	const String text = p_variant.stringify(p_recursion_count);
	switch (p_variant.type) {
		case STRING:
			return "\"" + c_escape(text) + "\"";
		case STRING_NAME:
			return "&\"" + c_escape(text) + "\"";
		case NODE_PATH:
			return "^\"" + c_escape(text) + "\"";
		default:
			return text;
	}
}
