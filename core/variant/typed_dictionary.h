#pragma once

// TypedDictionary<K, V>: a Dictionary whose key and value types are fixed at
// construction to K's and V's. A handle like Dictionary (copies share the
// record); it adds no state, so it converts to and from Dictionary freely.
// Variant as K or V leaves that side untyped.

#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"

template <typename T>
struct TypedDictionarySide : TypedArrayElement<T> {};

template <>
struct TypedDictionarySide<Variant> {
	static constexpr Variant::Type TYPE = Variant::NIL;
	static StringName class_name() { return StringName(); }
};

template <typename K, typename V>
class TypedDictionary : public Dictionary {
	using Key = TypedDictionarySide<K>;
	using Value = TypedDictionarySide<V>;

public:
	TypedDictionary() {
		set_typed(Key::TYPE, Key::class_name(), Variant(), Value::TYPE, Value::class_name(), Variant());
	}
	// A new typed dictionary holding p_from's entries, converted; a refusal leaves it empty.
	TypedDictionary(const Dictionary &p_from)
		: Dictionary(p_from, Key::TYPE, Key::class_name(), Variant(), Value::TYPE, Value::class_name(), Variant()) {}
};
