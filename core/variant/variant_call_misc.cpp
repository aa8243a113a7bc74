// The built-in methods of RID, NodePath, Callable and Signal, in their
// registration order. The calls, binds and emits of any number of values are
// vararg methods that hand the caller's arguments on unchanged.

#include "core/object/object.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_misc_local {

void callable_call(Callable *p_self, const Variant **p_args, int p_argcount, Variant &r_ret,
				   Callable::CallError &r_error) {
	p_self->callp(p_args, p_argcount, r_ret, r_error);
}

void callable_call_deferred(Callable *p_self, const Variant **p_args, int p_argcount, Variant &,
							Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	p_self->call_deferredp(p_args, p_argcount);
}

void callable_rpc(Callable *p_self, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &r_error) {
	p_self->rpcp(0, p_args, p_argcount, r_error);
}

// The first value is the peer id, an int; the rest are the call's arguments.
void callable_rpc_id(Callable *p_self, const Variant **p_args, int p_argcount, Variant &,
					 Callable::CallError &r_error) {
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		return;
	}
	if (p_args[0]->get_type() != Variant::INT) {
		r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::INT;
		return;
	}
	p_self->rpcp(int32_t(int64_t(*p_args[0])), p_args + 1, p_argcount - 1, r_error);
}

void callable_bind(Callable *p_self, const Variant **p_args, int p_argcount, Variant &r_ret,
				   Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	r_ret = p_self->bindp(p_args, p_argcount);
}

void signal_emit(Signal *p_self, const Variant **p_args, int p_argcount, Variant &, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	p_self->emit(p_args, p_argcount);
}

} // namespace variant_call_misc_local

void register_misc_builtin_methods() {
	const BuiltinMethodRow rid_rows[] = {
			{"is_valid", bind_method<&RID::is_valid>},
			{"get_id", bind_method<&RID::get_id>},
	};
	register_builtin_method_rows(rid_rows);
	const BuiltinMethodRow nodepath_rows[] = {
			{"is_absolute", bind_method<&NodePath::is_absolute>},
			{"get_name_count", bind_method<&NodePath::get_name_count>},
			{"get_name", bind_method<&NodePath::get_name>},
			{"get_subname_count", bind_method<&NodePath::get_subname_count>},
			{"hash", bind_method<&NodePath::hash>},
			{"get_subname", bind_method<&NodePath::get_subname>},
			{"get_concatenated_names", bind_method<&NodePath::get_concatenated_names>},
			{"get_concatenated_subnames", bind_method<&NodePath::get_concatenated_subnames>},
			{"slice", bind_method<&NodePath::slice>, {2147483647}},
			{"get_as_property_path", bind_method<&NodePath::get_as_property_path>},
			{"is_empty", bind_method<&NodePath::is_empty>},
	};
	register_builtin_method_rows(nodepath_rows);
	const BuiltinMethodRow callable_rows[] = {
			{"create", bind_static<Variant::CALLABLE, &Callable::create>},
			{"callv", bind_method<&Callable::callv>},
			{"is_null", bind_method<&Callable::is_null>},
			{"is_custom", bind_method<&Callable::is_custom>},
			{"is_standard", bind_method<&Callable::is_standard>},
			{"is_valid", bind_method<&Callable::is_valid>},
			{"get_object", bind_method<&Callable::get_object>},
			{"get_object_id",
			 bind_method<[](const Callable &p_self) { return int64_t(uint64_t(p_self.get_object_id())); }>},
			{"get_method", bind_method<&Callable::get_method>},
			{"get_argument_count", bind_method<&Callable::get_argument_count>},
			{"get_bound_arguments_count", bind_method<&Callable::get_bound_arguments_count>},
			{"get_bound_arguments", bind_method<&Callable::get_bound_arguments>},
			{"get_unbound_arguments_count", bind_method<&Callable::get_unbound_arguments_count>},
			{"hash", bind_method<&Callable::hash>},
			{"bindv",
			 bind_method<[](Callable *p_self, const Array &p_arguments) { return p_self->bindv(p_arguments); }>},
			{"unbind", bind_method<&Callable::unbind>},
			{"call", bind_vararg<&variant_call_misc_local::callable_call, true, Variant::NIL>},
			{"call_deferred", bind_vararg<&variant_call_misc_local::callable_call_deferred, true, -1>},
			{"rpc", bind_vararg<&variant_call_misc_local::callable_rpc, true, -1>},
			{"rpc_id", bind_vararg<&variant_call_misc_local::callable_rpc_id, true, -1, Variant::INT>, {}, {"peer_id"}},
			{"bind", bind_vararg<&variant_call_misc_local::callable_bind, true, Variant::CALLABLE>},
	};
	register_builtin_method_rows(callable_rows);
	const BuiltinMethodRow signal_rows[] = {
			{"is_null", bind_method<&Signal::is_null>},
			{"get_object", bind_method<&Signal::get_object>},
			{"get_object_id",
			 bind_method<[](const Signal &p_self) { return int64_t(uint64_t(p_self.get_object_id())); }>},
			{"get_name", bind_method<&Signal::get_name>},
			{"connect",
			 bind_method<[](Signal *p_self, const Callable &p_callable, int64_t p_flags) {
				 return int64_t(p_self->connect(p_callable, uint32_t(p_flags)));
			 }>,
			 {0}},
			{"disconnect", bind_method<&Signal::disconnect>},
			{"is_connected", bind_method<&Signal::is_connected>},
			{"get_connections", bind_method<&Signal::get_connections>},
			{"has_connections", bind_method<&Signal::has_connections>},
			{"emit", bind_vararg<&variant_call_misc_local::signal_emit, true, -1>},
	};
	register_builtin_method_rows(signal_rows);
}
