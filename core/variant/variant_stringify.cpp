// The text form of values: what printing, string conversion, error messages and
// the debugger show. Containers write their elements quoted and stop nesting
// past 100 levels with a placeholder.

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_storage.h"

namespace {

// One dictionary entry as text, collected before the output is assembled.
struct _VariantStrPair {
	String key;
	String value;
};

String color_text(const Color &p_color) {
	return "(" + String::num(p_color.r, 4) + ", " + String::num(p_color.g, 4) + ", " + String::num(p_color.b, 4) +
		   ", " + String::num(p_color.a, 4) + ")";
}

String rid_text(const RID &p_rid) {
	return "RID(" + String::num_int64(int64_t(p_rid.get_id())) + ")";
}

// A reference-counted object is kept alive by the Variant; any other is
// validated before it is asked for its text.
String object_text(const Variant &p_variant) {
	const Variant::ObjData &data = VariantInternal::get_object(p_variant);
	if (data.obj == nullptr) {
		return "<Object#null>";
	}
	Object *object = data.id.is_ref_counted() ? data.obj : p_variant.get_validated_object();
	return object ? object->to_string() : String("<Freed Object>");
}

template <typename T>
String packed_text(const Vector<T> &p_array) {
	String text = "[";
	for (int64_t i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += Variant::stringify_element(Variant(p_array[i]), 0);
	}
	return text + "]";
}

String array_text(const Array &p_array, int p_recursion_count) {
	String text = "[";
	for (int i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += Variant::stringify_element(p_array[i], p_recursion_count);
	}
	return text + "]";
}

// Entries in insertion order, not sorted.
String dictionary_text(const Dictionary &p_dictionary, int p_recursion_count) {
	const Array keys = p_dictionary.keys();
	const Array values = p_dictionary.values();
	Vector<_VariantStrPair> pairs;
	pairs.resize(keys.size());
	for (int i = 0; i < keys.size(); i++) {
		pairs.ptrw()[i] = {Variant::stringify_element(keys[i], p_recursion_count),
						   Variant::stringify_element(values[i], p_recursion_count)};
	}
	String text = "{ ";
	for (int64_t i = 0; i < pairs.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += pairs[i].key + ": " + pairs[i].value;
	}
	return text + " }";
}

} // namespace

// Each type's text, reading the value where the storage table keeps it. Math
// values, text, names, paths, callables and signals give their own text form.
String Variant::stringify(int recursion_count) const {
	if (type == DICTIONARY) {
		ERR_FAIL_COND_V_MSG(recursion_count > 100, "{ ... }", "Maximum dictionary recursion reached!");
	} else if (type == ARRAY) {
		ERR_FAIL_COND_V_MSG(recursion_count > 100, "[...]", "Maximum array recursion reached!");
	}
	return VariantStorage::visit(type, [&]<typename T>() -> String {
		if constexpr (std::is_same_v<T, VariantStorage::NilTag>) {
			return "<null>";
		} else if constexpr (std::is_same_v<T, VariantStorage::ObjectTag>) {
			return object_text(*this);
		} else if constexpr (VariantStorage::IsVector<T>::value) {
			return packed_text(_packed<VariantStorage::ElementOf<T>>());
		} else {
			const T &value = VariantInternal::get<T>(*this);
			if constexpr (std::is_same_v<T, bool>) {
				return value ? "true" : "false";
			} else if constexpr (std::is_same_v<T, int64_t>) {
				return String::num_int64(value);
			} else if constexpr (std::is_same_v<T, double>) {
				return String::num_real64(value);
			} else if constexpr (std::is_same_v<T, Color>) {
				return color_text(value);
			} else if constexpr (std::is_same_v<T, ::RID>) {
				return rid_text(value);
			} else if constexpr (std::is_same_v<T, Dictionary>) {
				return dictionary_text(value, recursion_count + 1);
			} else if constexpr (std::is_same_v<T, Array>) {
				return array_text(value, recursion_count + 1);
			} else {
				return value;
			}
		}
	});
}

String Variant::stringify_element(const Variant &p_variant, int p_recursion_count) {
	const String text = p_variant.stringify(p_recursion_count);
	switch (p_variant.type) {
		case STRING:
			return "\"" + text.c_escape() + "\"";
		case STRING_NAME:
			return "&\"" + text.c_escape() + "\"";
		case NODE_PATH:
			return "^\"" + text.c_escape() + "\"";
		default:
			return text;
	}
}
