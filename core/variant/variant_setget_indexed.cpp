#include "core/variant/variant_setget.h"

#include "core/object/method_info.h"

// One indexed record per type. Fixed-size types (vectors, Quaternion, Color and
// the matrices' columns) take 0 to count - 1 only; sequences (String, Array,
// packed arrays) count a negative index from the end; a Dictionary takes the
// index as an int key. The records are filled once at start-up.
namespace variant_setget_indexed_local {

struct IndexedRecord {
	// Also reports a refused value type through its valid flag.
	void (*checked_setter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid,
						   bool *r_oob) = nullptr;
	// The checked and the validated getter are one.
	Variant::ValidatedIndexedGetter getter = nullptr;
	Variant::ValidatedIndexedSetter validated_setter = nullptr;
	Variant::PTRIndexedSetter ptr_setter = nullptr;
	Variant::PTRIndexedGetter ptr_getter = nullptr;
	uint64_t (*get_size)(const Variant *p_base) = nullptr;
	Variant::Type element_type = Variant::NIL;
	uint32_t element_usage = PROPERTY_USAGE_DEFAULT;
	bool valid = false;
};

IndexedRecord indexed_records[Variant::VARIANT_MAX];

template <typename B>
B &base_of(Variant *p_base) {
	return const_cast<B &>(VariantInternal::get<B>(*p_base));
}

// A sequence index counts from the end once; false when still out of range.
bool normalize_sequence_index(int64_t &r_index, int64_t p_size) {
	if (r_index < 0) {
		r_index += p_size;
	}
	return r_index >= 0 && r_index < p_size;
}

// Element access of the fixed-size types, by component or column.
template <typename B, typename E>
struct ComponentAccess {
	using Base = B;
	using Element = E;
	static E get(const B &p_base, int p_index) { return p_base[p_index]; }
	static void set(B &p_base, int p_index, E p_value) { p_base[p_index] = p_value; }
};

struct ColorAccess {
	using Base = Color;
	using Element = float;
	static float get(const Color &p_base, int p_index) { return (&p_base.r)[p_index]; }
	static void set(Color &p_base, int p_index, float p_value) { (&p_base.r)[p_index] = p_value; }
};

template <typename B, typename E>
struct ColumnAccess {
	using Base = B;
	using Element = E;
	static E get(const B &p_base, int p_index) { return p_base.columns[p_index]; }
	static void set(B &p_base, int p_index, E p_value) { p_base.columns[p_index] = p_value; }
};

struct BasisAccess {
	using Base = Basis;
	using Element = Vector3;
	static Vector3 get(const Basis &p_base, int p_index) { return p_base.get_column(p_index); }
	static void set(Basis &p_base, int p_index, Vector3 p_value) {
		for (int row = 0; row < 3; row++) {
			p_base.rows[row][p_index] = p_value[row];
		}
	}
};

// Numbers are checked by index first, other elements by value type first.
template <typename A, int COUNT>
struct FixedIndexed {
	using B = typename A::Base;
	using E = typename A::Element;
	static constexpr bool NUMERIC = std::is_arithmetic_v<E>;

	static bool in_range(int64_t p_index) { return uint64_t(p_index) < uint64_t(COUNT); }

	static void checked_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		E element{};
		const bool accepted = variant_accept_element<E>(*p_value, element);
		*r_oob = !in_range(p_index) && (NUMERIC || accepted);
		*r_valid = accepted && in_range(p_index);
		if (*r_valid) {
			A::set(base_of<B>(p_base), int(p_index), element);
		}
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		*r_oob = !in_range(p_index);
		if (!*r_oob) {
			A::set(base_of<B>(p_base), int(p_index), payload_of<E>(*p_value));
		}
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		*r_oob = !in_range(p_index);
		if (!*r_oob) {
			store_in_variant(*r_value, A::get(VariantInternal::get<B>(*p_base), int(p_index)));
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		A::set(*static_cast<B *>(p_base), int(int32_t(p_index)), ptr_arg<E>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		store_in_ptr(r_value, A::get(*static_cast<const B *>(p_base), int(int32_t(p_index))));
	}
	static uint64_t get_size(const Variant *) { return COUNT; }
};

template <typename E>
struct PackedIndexed {
	static constexpr bool NUMERIC = std::is_arithmetic_v<E>;

	static Vector<E> &array_of(Variant *p_base) {
		return const_cast<Vector<E> &>(VariantInternal::get_packed<E>(*p_base));
	}

	static void checked_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		E element{};
		const bool accepted = variant_accept_element<E>(*p_value, element);
		Vector<E> &array = array_of(p_base);
		const bool in_range = normalize_sequence_index(p_index, array.size());
		*r_oob = !in_range && (NUMERIC || accepted);
		*r_valid = accepted && in_range;
		if (*r_valid) {
			array.set(p_index, element);
		}
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Vector<E> &array = array_of(p_base);
		*r_oob = !normalize_sequence_index(p_index, array.size());
		if (!*r_oob) {
			array.set(p_index, E(payload_of<E>(*p_value)));
		}
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Vector<E> &array = VariantInternal::get_packed<E>(*p_base);
		*r_oob = !normalize_sequence_index(p_index, array.size());
		if (!*r_oob) {
			store_in_variant(*r_value, array[p_index]);
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Vector<E> &array = *static_cast<Vector<E> *>(p_base);
		array.set(p_index < 0 ? p_index + array.size() : p_index, E(ptr_arg<E>(p_value)));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Vector<E> &array = *static_cast<const Vector<E> *>(p_base);
		store_in_ptr(r_value, array.get(p_index < 0 ? p_index + array.size() : p_index));
	}
	static uint64_t get_size(const Variant *p_base) { return VariantInternal::get_packed<E>(*p_base).size(); }
};

// A character of a String: writing a non-empty String stores its first
// character, writing the empty String removes the character.
void write_string_char(String &r_string, int64_t p_index, const String &p_value) {
	if (p_value.is_empty()) {
		ERR_FAIL_INDEX(p_index, int64_t(r_string.length()));
		r_string = r_string.substr(0, int(p_index)) + r_string.substr(int(p_index) + 1);
	} else {
		r_string.set(int(p_index), p_value[0]);
	}
}

struct StringIndexed {
	static void checked_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		if (p_value->get_type() != Variant::STRING) {
			*r_valid = false;
			*r_oob = false;
			return;
		}
		validated_setter(p_base, p_index, p_value, r_oob);
		*r_valid = !*r_oob;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		String &string = base_of<String>(p_base);
		*r_oob = !normalize_sequence_index(p_index, string.length());
		if (!*r_oob) {
			write_string_char(string, p_index, VariantInternal::get<String>(*p_value));
		}
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const String &string = VariantInternal::get<String>(*p_base);
		*r_oob = !normalize_sequence_index(p_index, string.length());
		if (!*r_oob) {
			store_in_variant(*r_value, String::chr(string[int(p_index)]));
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		String &string = *static_cast<String *>(p_base);
		write_string_char(string, p_index < 0 ? p_index + string.length() : p_index,
						  *static_cast<const String *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const String &string = *static_cast<const String *>(p_base);
		const int64_t index = p_index < 0 ? p_index + string.length() : p_index;
		ERR_FAIL_INDEX(index, int64_t(string.length()) + 1);
		*static_cast<String *>(r_value) = String::chr(string[int(index)]);
	}
	static uint64_t get_size(const Variant *p_base) { return VariantInternal::get<String>(*p_base).length(); }
};

// An Array refuses writes while read-only; a typed array's refusal is reported by
// Array::set itself and does not change the flags.
struct ArrayIndexed {
	static void checked_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		validated_setter(p_base, p_index, p_value, r_oob);
		*r_valid = !*r_oob;
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Array &array = base_of<Array>(p_base);
		*r_oob = array.is_read_only() || !normalize_sequence_index(p_index, array.size());
		if (!*r_oob) {
			array.set(int(p_index), *p_value);
		}
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Array &array = VariantInternal::get<Array>(*p_base);
		*r_oob = !normalize_sequence_index(p_index, array.size());
		if (!*r_oob) {
			*r_value = array[int(p_index)];
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		Array &array = *static_cast<Array *>(p_base);
		array.set(int(p_index < 0 ? p_index + array.size() : p_index), *static_cast<const Variant *>(p_value));
	}
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Array &array = *static_cast<const Array *>(p_base);
		*static_cast<Variant *>(r_value) = array[int(p_index < 0 ? p_index + array.size() : p_index)];
	}
	static uint64_t get_size(const Variant *p_base) { return VariantInternal::get<Array>(*p_base).size(); }
};

struct DictionaryIndexed {
	static void checked_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Dictionary &dictionary = base_of<Dictionary>(p_base);
		*r_valid = dictionary.set(Variant(p_index), *p_value);
		*r_oob = dictionary.is_read_only();
	}
	static void validated_setter(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Dictionary &dictionary = base_of<Dictionary>(p_base);
		dictionary.set(Variant(p_index), *p_value);
		*r_oob = dictionary.is_read_only();
	}
	static void getter(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob) {
		const Variant *value = VariantInternal::get<Dictionary>(*p_base).getptr(Variant(p_index));
		*r_oob = value == nullptr;
		if (value) {
			*r_value = *value;
		}
	}
	static void ptr_setter(void *p_base, int64_t p_index, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(Variant(p_index), *static_cast<const Variant *>(p_value));
	}
	// An absent key leaves the result as it was.
	static void ptr_getter(const void *p_base, int64_t p_index, void *r_value) {
		const Variant *value = static_cast<const Dictionary *>(p_base)->getptr(Variant(p_index));
		if (value) {
			*static_cast<Variant *>(r_value) = *value;
		}
	}
	static uint64_t get_size(const Variant *p_base) { return VariantInternal::get<Dictionary>(*p_base).size(); }
};

template <typename R>
void add_indexed(Variant::Type p_type, Variant::Type p_element_type,
				 uint32_t p_element_usage = PROPERTY_USAGE_DEFAULT) {
	IndexedRecord &record = indexed_records[p_type];
	record.checked_setter = &R::checked_setter;
	record.getter = &R::getter;
	record.validated_setter = &R::validated_setter;
	record.ptr_setter = &R::ptr_setter;
	record.ptr_getter = &R::ptr_getter;
	record.get_size = &R::get_size;
	record.element_type = p_element_type;
	record.element_usage = p_element_usage;
	record.valid = true;
}

const IndexedRecord *find_indexed(Variant::Type p_type) {
	return indexed_records[p_type].valid ? &indexed_records[p_type] : nullptr;
}

} // namespace variant_setget_indexed_local

void Variant::register_indexed_access() {
	using namespace variant_setget_indexed_local;
	add_indexed<StringIndexed>(STRING, STRING);
	add_indexed<FixedIndexed<ComponentAccess<Vector2, float>, 2>>(VECTOR2, FLOAT);
	add_indexed<FixedIndexed<ComponentAccess<Vector2i, int32_t>, 2>>(VECTOR2I, INT);
	add_indexed<FixedIndexed<ComponentAccess<Vector3, float>, 3>>(VECTOR3, FLOAT);
	add_indexed<FixedIndexed<ComponentAccess<Vector3i, int32_t>, 3>>(VECTOR3I, INT);
	add_indexed<FixedIndexed<ColumnAccess<Transform2D, Vector2>, 3>>(TRANSFORM2D, VECTOR2);
	add_indexed<FixedIndexed<ComponentAccess<Vector4, float>, 4>>(VECTOR4, FLOAT);
	add_indexed<FixedIndexed<ComponentAccess<Vector4i, int32_t>, 4>>(VECTOR4I, INT);
	add_indexed<FixedIndexed<ComponentAccess<Quaternion, float>, 4>>(QUATERNION, FLOAT);
	add_indexed<FixedIndexed<BasisAccess, 3>>(BASIS, VECTOR3);
	add_indexed<FixedIndexed<ColumnAccess<Projection, Vector4>, 4>>(PROJECTION, VECTOR4);
	add_indexed<FixedIndexed<ColorAccess, 4>>(COLOR, FLOAT);
	add_indexed<DictionaryIndexed>(DICTIONARY, NIL);
	add_indexed<ArrayIndexed>(ARRAY, NIL, PROPERTY_USAGE_NIL_IS_VARIANT);
	add_indexed<PackedIndexed<uint8_t>>(PACKED_BYTE_ARRAY, INT);
	add_indexed<PackedIndexed<int32_t>>(PACKED_INT32_ARRAY, INT);
	add_indexed<PackedIndexed<int64_t>>(PACKED_INT64_ARRAY, INT);
	add_indexed<PackedIndexed<float>>(PACKED_FLOAT32_ARRAY, FLOAT);
	add_indexed<PackedIndexed<double>>(PACKED_FLOAT64_ARRAY, FLOAT);
	add_indexed<PackedIndexed<String>>(PACKED_STRING_ARRAY, STRING);
	add_indexed<PackedIndexed<Vector2>>(PACKED_VECTOR2_ARRAY, VECTOR2);
	add_indexed<PackedIndexed<Vector3>>(PACKED_VECTOR3_ARRAY, VECTOR3);
	add_indexed<PackedIndexed<Color>>(PACKED_COLOR_ARRAY, COLOR);
	add_indexed<PackedIndexed<Vector4>>(PACKED_VECTOR4_ARRAY, VECTOR4);
}

bool Variant::has_indexing(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return variant_setget_indexed_local::indexed_records[p_type].valid;
}

Variant::Type Variant::get_indexed_element_type(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	return variant_setget_indexed_local::indexed_records[p_type].element_type;
}

uint32_t Variant::get_indexed_element_usage(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, PROPERTY_USAGE_DEFAULT);
	return variant_setget_indexed_local::indexed_records[p_type].element_usage;
}

Variant::ValidatedIndexedSetter Variant::get_member_validated_indexed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return variant_setget_indexed_local::indexed_records[p_type].validated_setter;
}

Variant::ValidatedIndexedGetter Variant::get_member_validated_indexed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return variant_setget_indexed_local::indexed_records[p_type].getter;
}

Variant::PTRIndexedSetter Variant::get_member_ptr_indexed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return variant_setget_indexed_local::indexed_records[p_type].ptr_setter;
}

Variant::PTRIndexedGetter Variant::get_member_ptr_indexed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return variant_setget_indexed_local::indexed_records[p_type].ptr_getter;
}

void Variant::set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob) {
	const variant_setget_indexed_local::IndexedRecord *record = variant_setget_indexed_local::find_indexed(type);
	if (!record) {
		r_valid = false;
		r_oob = false;
		return;
	}
	record->checked_setter(this, p_index, &p_value, &r_valid, &r_oob);
}

Variant Variant::get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const {
	Variant result;
	const variant_setget_indexed_local::IndexedRecord *record = variant_setget_indexed_local::find_indexed(type);
	if (!record) {
		r_valid = false;
		r_oob = false;
		return result;
	}
	record->getter(this, p_index, &result, &r_oob);
	r_valid = !r_oob;
	return result;
}

uint64_t Variant::get_indexed_size() const {
	const variant_setget_indexed_local::IndexedRecord *record = variant_setget_indexed_local::find_indexed(type);
	return record ? record->get_size(this) : 0;
}
