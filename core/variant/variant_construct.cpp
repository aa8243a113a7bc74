// The constructor registry: one ordered list of constructor records per type.
//
// Filled once by register_constructors at start-up, on the main thread, and
// never changed afterwards, so the queries and construct run on any thread
// without a lock. A constructor's index in its list is its identity for
// scripts and extensions; construct takes the first record that accepts the
// arguments, so later records of related types are reachable only by index.

#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_construct_internal.h"

namespace variant_construct_local {

LocalVector<VariantConstructData> construct_data[Variant::VARIANT_MAX];

bool accepts(const VariantConstructData &p_record, const Variant **p_args, int p_argcount) {
	if (p_record.argument_count != p_argcount) {
		return false;
	}
	for (int i = 0; i < p_argcount; i++) {
		if (!Variant::can_convert_strict(p_args[i]->get_type(), p_record.get_argument_type(i))) {
			return false;
		}
	}
	return true;
}

} // namespace variant_construct_local

using variant_construct_local::construct_data;

void append_constructor_record(Variant::Type p_type, const VariantConstructData &p_data) {
	construct_data[p_type].push_back(p_data);
}

void Variant::register_constructors() {
	register_scalar_constructors();
	register_math_constructors();
	register_misc_constructors();
	register_special_constructors();
	register_container_constructors();
}

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount,
						Callable::CallError &r_error) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (const VariantConstructData &record : construct_data[p_type]) {
		if (variant_construct_local::accepts(record, p_args, p_argcount)) {
			record.construct(r_base, p_args, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
}

int Variant::get_constructor_count(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(construct_data[p_type].size());
}

Variant::ValidatedConstructor Variant::get_validated_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].validated_construct;
}

Variant::PTRConstructor Variant::get_ptr_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].ptr_construct;
}

int Variant::get_constructor_argument_count(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), -1);
	return construct_data[p_type][p_constructor].argument_count;
}

Variant::Type Variant::get_constructor_argument_type(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), Variant::VARIANT_MAX);
	return construct_data[p_type][p_constructor].get_argument_type(p_argument);
}

String Variant::get_constructor_argument_name(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), String());
	const Vector<String> &names = construct_data[p_type][p_constructor].arg_names;
	ERR_FAIL_INDEX_V(p_argument, names.size(), String());
	return names[p_argument];
}

void Variant::get_constructor_list(Type p_type, List<MethodInfo> *r_list) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	MethodInfo info;
	info.name = get_type_name(p_type);
	info.return_value.type = p_type;
	for (int c = 0; c < get_constructor_count(p_type); c++) {
		info.arguments.clear();
		for (int j = 0; j < get_constructor_argument_count(p_type, c); j++) {
			PropertyInfo argument;
			argument.name = get_constructor_argument_name(p_type, c, j);
			argument.type = get_constructor_argument_type(p_type, c, j);
			info.arguments.push_back(argument);
		}
		r_list->push_back(info);
	}
}
