#include "core/object/method_bind.h"

#include "core/os/memory.h"

namespace method_bind_local {

// Binds are made while classes register, one thread at a time.
int method_id_counter = 0;

} // namespace method_bind_local

MethodBind::MethodBind() : method_id(method_bind_local::method_id_counter++) {}

MethodBind::~MethodBind() {
	if (argument_types) {
		memdelete_arr(argument_types);
	}
}

void MethodBind::generate_argument_types(int p_count) {
	argument_count = p_count;
	Variant::Type *types = memnew_arr(Variant::Type, p_count + 1);
	ERR_FAIL_NULL(types);
	types[0] = compute_argument_type(-1);
	for (int i = 0; i < p_count; i++) {
		types[i + 1] = compute_argument_type(i);
	}
	argument_types = types;
}

uint32_t MethodBind::get_method_flags() const {
	uint32_t result = flags;
	if (is_const_flag) {
		result |= METHOD_FLAG_CONST;
	}
	if (takes_varargs()) {
		result |= METHOD_FLAG_VARARG;
	}
	if (is_static_flag) {
		result |= METHOD_FLAG_STATIC;
	}
	return result;
}

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
	ERR_FAIL_INDEX_V(p_argument, get_argument_count(), PropertyInfo());
	return compute_argument_info(p_argument);
}

void MethodBind::set_default_arguments(const Vector<Variant> &p_defaults) {
	default_arguments = p_defaults;
	default_argument_count = default_arguments.size();
}

bool MethodBind::has_default_argument(int p_index) const {
	const int index = p_index - (argument_count - default_argument_count);
	return index >= 0 && index < default_argument_count;
}

Variant MethodBind::get_default_argument(int p_index) const {
	if (!has_default_argument(p_index)) {
		return Variant();
	}
	return default_arguments[p_index - (argument_count - default_argument_count)];
}

MethodInfo MethodBind::get_method_info() const {
	MethodInfo info;
	info.name = name;
	info.id = method_id;
	for (int i = 0; i < argument_count; i++) {
		info.arguments.push_back(compute_argument_info(i));
	}
	info.return_value = compute_argument_info(-1);
	info.flags = get_method_flags();
	for (int i = 0; i < argument_count; i++) {
		if (has_default_argument(i)) {
			info.default_arguments.push_back(get_default_argument(i));
		}
	}
	return info;
}

uint32_t MethodBind::get_signature_hash() const {
	MethodInfo info;
	info.return_value = compute_argument_info(-1);
	info.flags = get_method_flags();
	for (int i = 0; i < argument_count; i++) {
		info.arguments.push_back(get_argument_info(i));
	}
	info.default_arguments = default_arguments;
	return info.get_signature_hash();
}
