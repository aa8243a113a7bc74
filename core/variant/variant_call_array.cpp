// The built-in methods of Dictionary and Array, in their registration order.
// The bodies are the containers' own methods; the few adapters here turn error
// codes and modes into script integers, check the by-name element access and
// answer the (not yet held) typed scripts.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_array_local {

// Modes outside the enumeration are held at its nearest end.
DeepDuplicateMode deep_duplicate_mode(int p_mode) {
	return DeepDuplicateMode(CLAMP(p_mode, int(DEEP_DUPLICATE_NONE), int(DEEP_DUPLICATE_ALL)));
}

Dictionary dictionary_duplicate_deep(const Dictionary &p_self, int p_mode) {
	return p_self.duplicate_deep(deep_duplicate_mode(p_mode));
}

// A typed container holds no script yet: its script is a null object.
Variant dictionary_typed_script(const Dictionary &) {
	return Variant(static_cast<const Object *>(nullptr));
}

Variant array_typed_script(const Array &) {
	return Variant(static_cast<const Object *>(nullptr));
}

// By-name element access counts no index from the end.
Variant array_get(const Array *p_instance, int64_t p_index) {
	ERR_FAIL_INDEX_V(p_index, p_instance->size(), Variant());
	return p_instance->get(int(p_index));
}

void array_set(Array *p_instance, int64_t p_index, const Variant &p_value) {
	ERR_FAIL_INDEX(p_index, p_instance->size());
	p_instance->set(int(p_index), p_value);
}

int64_t array_resize(Array *p_self, int p_new_size) {
	return int64_t(p_self->resize(p_new_size));
}

int64_t array_insert(Array *p_self, int p_pos, const Variant &p_value) {
	return int64_t(p_self->insert(p_pos, p_value));
}

Array array_duplicate_deep(const Array &p_self, int p_mode) {
	return p_self.duplicate_deep(deep_duplicate_mode(p_mode));
}

int64_t array_get_typed_builtin(const Array &p_self) {
	return int64_t(p_self.get_typed_builtin());
}

} // namespace variant_call_array_local

void register_dictionary_builtin_methods() {
	using namespace variant_call_array_local;
	const BuiltinMethodRow dictionary_rows[] = {
			{"size", bind_method<&Dictionary::size>},
			{"is_empty", bind_method<&Dictionary::is_empty>},
			{"clear", bind_method<&Dictionary::clear>},
			{"assign", bind_method<&Dictionary::assign>},
			{"sort", bind_method<&Dictionary::sort>},
			{"merge", bind_method<&Dictionary::merge>, {false}},
			{"merged", bind_method<&Dictionary::merged>, {false}},
			{"has", bind_method<&Dictionary::has>},
			{"has_all", bind_method<&Dictionary::has_all>},
			{"find_key", bind_method<&Dictionary::find_key>},
			{"erase", bind_method<&Dictionary::erase>},
			{"hash", bind_method<&Dictionary::hash>},
			{"keys", bind_method<&Dictionary::keys>},
			{"values", bind_method<&Dictionary::values>},
			{"duplicate", bind_method<&Dictionary::duplicate>, {false}},
			{"duplicate_deep", bind_method<&dictionary_duplicate_deep>, {int(DEEP_DUPLICATE_INTERNAL)}},
			{"get", bind_method<&Dictionary::get>, {Variant()}},
			{"get_or_add", bind_method<&Dictionary::get_or_add>, {Variant()}},
			{"set", bind_method<&Dictionary::set>},
			{"is_typed", bind_method<&Dictionary::is_typed>},
			{"is_typed_key", bind_method<&Dictionary::is_typed_key>},
			{"is_typed_value", bind_method<&Dictionary::is_typed_value>},
			{"is_same_typed", bind_method<&Dictionary::is_same_typed>},
			{"is_same_typed_key", bind_method<&Dictionary::is_same_typed_key>},
			{"is_same_typed_value", bind_method<&Dictionary::is_same_typed_value>},
			{"get_typed_key_builtin", bind_method<&Dictionary::get_typed_key_builtin>},
			{"get_typed_value_builtin", bind_method<&Dictionary::get_typed_value_builtin>},
			{"get_typed_key_class_name", bind_method<&Dictionary::get_typed_key_class_name>},
			{"get_typed_value_class_name", bind_method<&Dictionary::get_typed_value_class_name>},
			{"get_typed_key_script", bind_method<&dictionary_typed_script>},
			{"get_typed_value_script", bind_method<&dictionary_typed_script>},
			{"make_read_only", bind_method<&Dictionary::make_read_only>},
			{"is_read_only", bind_method<&Dictionary::is_read_only>},
			{"recursive_equal", bind_method<&Dictionary::recursive_equal>},
	};
	register_builtin_method_rows(dictionary_rows);
}

void register_array_builtin_methods() {
	using namespace variant_call_array_local;
	const BuiltinMethodRow array_rows[] = {
			{"size", bind_method<&Array::size>},
			{"is_empty", bind_method<&Array::is_empty>},
			{"clear", bind_method<&Array::clear>},
			{"hash", bind_method<&Array::hash>},
			{"assign", bind_method<&Array::assign>},
			{"get", bind_method<&array_get>},
			{"set", bind_method<&array_set>},
			{"push_back", bind_method<&Array::push_back>},
			{"push_front", bind_method<&Array::push_front>},
			{"append", bind_method<&Array::push_back>},
			{"append_array", bind_method<&Array::append_array>},
			{"resize", bind_method<&array_resize>},
			{"insert", bind_method<&array_insert>},
			{"remove_at", bind_method<&Array::remove_at>},
			{"fill", bind_method<&Array::fill>},
			{"erase", bind_method<&Array::erase>},
			{"front", bind_method<&Array::front>},
			{"back", bind_method<&Array::back>},
			{"pick_random", bind_method<&Array::pick_random>},
			{"find", bind_method<&Array::find>, {0}},
			{"find_custom", bind_method<&Array::find_custom>, {0}},
			{"rfind", bind_method<&Array::rfind>, {-1}},
			{"rfind_custom", bind_method<&Array::rfind_custom>, {-1}},
			{"count", bind_method<&Array::count>},
			{"has", bind_method<&Array::has>},
			{"pop_back", bind_method<&Array::pop_back>},
			{"pop_front", bind_method<&Array::pop_front>},
			{"pop_at", bind_method<&Array::pop_at>},
			{"sort", bind_method<&Array::sort>},
			{"sort_custom", bind_method<&Array::sort_custom>},
			{"shuffle", bind_method<&Array::shuffle>},
			{"bsearch", bind_method<&Array::bsearch>, {true}},
			{"bsearch_custom", bind_method<&Array::bsearch_custom>, {true}},
			{"reverse", bind_method<&Array::reverse>},
			{"duplicate", bind_method<&Array::duplicate>, {false}},
			{"duplicate_deep", bind_method<&array_duplicate_deep>, {int(DEEP_DUPLICATE_INTERNAL)}},
			{"slice", bind_method<&Array::slice>, {INT32_MAX, 1, false}},
			{"filter", bind_method<&Array::filter>},
			{"map", bind_method<&Array::map>},
			{"reduce", bind_method<&Array::reduce>, {Variant()}},
			{"any", bind_method<&Array::any>},
			{"all", bind_method<&Array::all>},
			{"max", bind_method<&Array::max>},
			{"min", bind_method<&Array::min>},
			{"is_typed", bind_method<&Array::is_typed>},
			{"is_same_typed", bind_method<&Array::is_same_typed>},
			{"get_typed_builtin", bind_method<&array_get_typed_builtin>},
			{"get_typed_class_name", bind_method<&Array::get_typed_class_name>},
			{"get_typed_script", bind_method<&array_typed_script>},
			{"make_read_only", bind_method<&Array::make_read_only>},
			{"is_read_only", bind_method<&Array::is_read_only>},
	};
	register_builtin_method_rows(array_rows);
}
