// Human-readable explanations of failed method and callable calls.

#include "core/object/object.h"
#include "core/variant/variant.h"

namespace {

String call_error_reason(const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error) {
	switch (p_error.error) {
		case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
			return "Method not found";
		case Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT: {
			// An index outside the arguments names no argument: it is never read.
			const bool known =
					p_argptrs && p_error.argument >= 0 && p_error.argument < p_argcount && p_argptrs[p_error.argument];
			const String given = known ? Variant::get_type_name(p_argptrs[p_error.argument]->get_type())
									   : String("[missing argptr, type unknown]");
			return "Cannot convert argument " + itos(int64_t(p_error.argument) + 1) + " from " + given + " to " +
				   Variant::get_type_name(Variant::Type(p_error.expected));
		}
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS:
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS:
			return "Method expected " + itos(p_error.expected) + " argument(s), but called with " + itos(p_argcount);
		case Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL:
			return "Instance is null";
		case Callable::CallError::CALL_ERROR_METHOD_NOT_CONST:
			return "Method not const in const instance";
		default:
			return String();
	}
}

} // namespace

String Variant::get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs,
									int p_argcount, const Callable::CallError &p_error) {
	if (p_error.error == Callable::CallError::CALL_OK) {
		return "Call OK";
	}
	const String base = p_base ? p_base->get_class() + "::" : String();
	return "'" + base + String(p_method) + "': " + call_error_reason(p_argptrs, p_argcount, p_error);
}

// The caller's arguments minus the unbound ones, followed by the bound ones, are
// what the target method saw.
String Variant::get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount,
										const Callable::CallError &p_error) {
	Vector<Variant> bound;
	int unbound = 0;
	if (p_callable.is_custom()) {
		p_callable.get_custom()->get_bound_arguments(bound);
		unbound = p_callable.get_custom()->get_unbound_arguments_count();
	}
	const int passed = p_argcount - unbound;
	if (passed < 0) {
		return "Callable unbinds " + itos(unbound) + " arguments, but called with " + itos(p_argcount);
	}
	Vector<const Variant *> argptrs;
	argptrs.resize(passed + bound.size());
	for (int i = 0; i < passed; i++) {
		argptrs.ptrw()[i] = p_argptrs ? p_argptrs[i] : nullptr;
	}
	for (int64_t i = 0; i < bound.size(); i++) {
		argptrs.ptrw()[passed + i] = &bound[i];
	}
	return get_call_error_text(p_callable.get_object(), p_callable.get_method(), argptrs.ptrw(), int(argptrs.size()),
							   p_error);
}
