#include "core/variant/variant_callable.h"

#include "core/templates/hashfuncs.h"

// Two method callables are one when their hashes are: the value's hash mixed
// with the method's, computed once here.
VariantCallable::VariantCallable(const Variant &p_value, const StringName &p_method)
	: value(p_value), method(p_method) {
	const uint32_t method_hash = Variant::get_builtin_method_hash(value.get_type(), method);
	hash_value = hash_murmur3_one_64(method_hash, value.recursive_hash(0));
}

bool VariantCallable::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() == p_b->hash();
}

bool VariantCallable::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a->hash() < p_b->hash();
}

String VariantCallable::get_as_text() const {
	return Variant::get_type_name(value.get_type()) + "::" + String(method);
}

bool VariantCallable::is_valid() const {
	return Variant::has_builtin_method(value.get_type(), method);
}

// The call runs on a plain copy, so the stored value changes only where the
// copy shares its payload (containers).
void VariantCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
						   Callable::CallError &r_call_error) const {
	Variant copy = value;
	copy.callp(method, p_arguments, p_argcount, r_return_value, r_call_error);
}

int VariantCallable::get_argument_count(bool &r_is_valid) const {
	r_is_valid = is_valid();
	return r_is_valid ? Variant::get_builtin_method_argument_count(value.get_type(), method) : 0;
}
