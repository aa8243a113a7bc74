#include "core/variant/variant_callable.h"

#include "core/templates/hashfuncs.h"

// The hash mixes the value's hash with the method's, computed once here.
VariantCallable::VariantCallable(const Variant &p_value, const StringName &p_method)
	: value(p_value), method(p_method) {
	const uint32_t method_hash = Variant::get_builtin_method_hash(value.get_type(), method);
	hash_value = hash_murmur3_one_64(method_hash, value.recursive_hash(0));
}

// Equal hashes are only a hint: two different values or methods may collide on
// 32 bits, and treating them as one would merge distinct signal connections.
bool VariantCallable::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	return a->hash_value == b->hash_value && a->method == b->method && a->value.get_type() == b->value.get_type() &&
		   a->value.hash_compare(b->value);
}

// By hash first; colliding hashes fall back to the method and the value so the
// order stays consistent with _equal.
bool VariantCallable::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const VariantCallable *a = static_cast<const VariantCallable *>(p_a);
	const VariantCallable *b = static_cast<const VariantCallable *>(p_b);
	if (a->hash_value != b->hash_value) {
		return a->hash_value < b->hash_value;
	}
	if (a->method != b->method) {
		return String(a->method) < String(b->method);
	}
	return a->value < b->value;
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
