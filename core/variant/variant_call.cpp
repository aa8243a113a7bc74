// Calls of the built-in methods of value types.
//
// The registry of built-in methods is not filled yet: every look-up finds no
// method, so method callables of values are never valid and their calls report
// CALL_ERROR_METHOD_NOT_FOUND. The registry plugs in at find_builtin_method.

#include "core/variant/variant.h"

namespace {

// What callers need to know of one registered built-in method.
struct BuiltinMethodRecord {
	uint32_t hash = 0;
	int argument_count = 0;
};

const BuiltinMethodRecord *find_builtin_method(Variant::Type, const StringName &) {
	return nullptr;
}

} // namespace

bool Variant::has_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return find_builtin_method(p_type, p_method) != nullptr;
}

int Variant::get_builtin_method_argument_count(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodRecord *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->argument_count;
}

uint32_t Variant::get_builtin_method_hash(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodRecord *method = find_builtin_method(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->hash;
}

void Variant::callp(const StringName &p_method, const Variant **, int, Variant &r_ret, Callable::CallError &r_error) {
	if (find_builtin_method(type, p_method) == nullptr) {
		r_ret = Variant();
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		r_error.argument = 0;
		r_error.expected = 0;
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
}
