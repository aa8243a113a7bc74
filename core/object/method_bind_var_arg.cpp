#include "core/object/method_bind_templates.h"

bool method_bind_select_arguments(const MethodBind *p_bind, const Variant **p_args, int p_argcount,
								  const Variant **r_selected, Callable::CallError &r_error) {
	const int count = p_bind->get_argument_count();
	const int defaults = p_bind->get_default_argument_count();
	const int first_default = count - defaults;
	// Without enough arguments the default positions would lie before the stored defaults.
	if (p_argcount < first_default) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = first_default;
		return false;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const Vector<Variant> &stored = p_bind->get_default_arguments();
	for (int i = 0; i < count; i++) {
		r_selected[i] = i < p_argcount ? p_args[i] : &stored[i - first_default];
	}
	return true;
}

MethodBindVarArgBase::MethodBindVarArgBase(const MethodInfo &p_info, const PropertyInfo &p_result, bool p_returns,
										   bool p_return_nil_is_variant)
	: method_info(p_info), result_info(p_result) {
	_set_returns(p_returns);
	if (p_return_nil_is_variant && p_result.type == Variant::NIL && (p_result.usage & PROPERTY_USAGE_NIL_IS_VARIANT)) {
		method_info.return_value.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	generate_argument_types(method_info.arguments.size());
}

Variant::Type MethodBindVarArgBase::compute_argument_type(int p_index) const {
	return compute_argument_info(p_index).type;
}

PropertyInfo MethodBindVarArgBase::compute_argument_info(int p_index) const {
	if (p_index < 0) {
		return result_info;
	}
	if (p_index < method_info.arguments.size()) {
		return method_info.arguments[p_index];
	}
	return PropertyInfo(Variant::NIL, "arg_" + itos(p_index), PROPERTY_HINT_NONE, String(),
						PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

void MethodBindVarArgBase::validated_call(Object *, const Variant **, Variant *) const {
	ERR_FAIL_MSG("Validated call can't be used with vararg methods. This is a bug.");
}

void MethodBindVarArgBase::ptrcall(Object *, const void **, void *) const {
	ERR_FAIL_MSG("ptrcall can't be used with vararg methods. This is a bug.");
}
