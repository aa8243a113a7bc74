#include "core/extension/zvextension_method_bind.h"

#include "core/object/object.h"
#include "core/variant/variant_internal.h"

namespace zvextension_method_bind_local {

// The raw pointer to the value a Variant holds, as a pointer call expects it.
void *opaque_pointer(const Variant *p_variant) {
	const Variant::Type type = p_variant->get_type();
	switch (type) {
		case Variant::NIL:
			return nullptr;
		case Variant::TRANSFORM2D:
			return (void *)&VariantInternal::get<Transform2D>(*p_variant);
		case Variant::AABB:
			return (void *)&VariantInternal::get<AABB>(*p_variant);
		case Variant::BASIS:
			return (void *)&VariantInternal::get<Basis>(*p_variant);
		case Variant::TRANSFORM3D:
			return (void *)&VariantInternal::get<Transform3D>(*p_variant);
		case Variant::PROJECTION:
			return (void *)&VariantInternal::get<Projection>(*p_variant);
		case Variant::OBJECT:
			return (void *)&VariantInternal::get_object(*p_variant).obj;
		default:
			break;
	}
	if (is_packed_array_type(type)) {
		return visit_packed(type, [&]<typename T>() { return (void *)&VariantInternal::get_packed<T>(*p_variant); });
	}
	ERR_FAIL_COND_V(type >= Variant::VARIANT_MAX, nullptr);
	return (void *)&VariantInternal::get<int64_t>(*p_variant);
}

} // namespace zvextension_method_bind_local

PropertyInfo zvextension_property_info(const ZVExtensionPropertyInfo &p_info) {
	PropertyInfo info;
	info.type = Variant::Type(p_info.type);
	info.name = String(*static_cast<const StringName *>(p_info.name));
	info.class_name = *static_cast<const StringName *>(p_info.class_name);
	info.hint = PropertyHint(p_info.hint);
	info.hint_string = *static_cast<const String *>(p_info.hint_string);
	info.usage = p_info.usage;
	return info;
}

ZVExtensionMethodBind::ZVExtensionMethodBind(const ZVExtensionMethodRecord *p_method) {
	method_userdata = p_method->method_userdata;
	call_func = p_method->call_func;
	ptrcall_func = p_method->ptrcall_func;
	set_name(*static_cast<const StringName *>(p_method->name));
	if (p_method->has_return_value) {
		return_value_info = zvextension_property_info(*p_method->return_value_info);
		return_value_metadata = p_method->return_value_metadata;
	}
	for (uint32_t i = 0; i < p_method->argument_count; i++) {
		arguments_info.push_back(zvextension_property_info(p_method->arguments_info[i]));
		arguments_metadata.push_back(p_method->arguments_metadata ? p_method->arguments_metadata[i] : 0);
	}
	set_hint_flags(p_method->method_flags);
	argument_count = p_method->argument_count;
	vararg = (p_method->method_flags & METHOD_FLAG_VARARG) != 0;
	_set_const((p_method->method_flags & METHOD_FLAG_CONST) != 0);
	_set_static((p_method->method_flags & METHOD_FLAG_STATIC) != 0);
	_set_returns(p_method->has_return_value);
	generate_argument_types(int(argument_count));
	Vector<Variant> defaults;
	for (uint32_t i = 0; i < p_method->default_argument_count; i++) {
		defaults.push_back(*static_cast<const Variant *>(p_method->default_arguments[i]));
	}
	set_default_arguments(defaults);
}

void *ZVExtensionMethodBind::_instance_of(Object *p_object) const {
	return is_static() || p_object == nullptr ? nullptr : p_object->_get_extension_instance();
}

Variant::Type ZVExtensionMethodBind::compute_argument_type(int p_index) const {
	return p_index < 0 ? return_value_info.type : arguments_info[p_index].type;
}

PropertyInfo ZVExtensionMethodBind::compute_argument_info(int p_index) const {
	return p_index < 0 ? return_value_info : arguments_info[p_index];
}

Variant ZVExtensionMethodBind::call(Object *p_object, const Variant **p_args, int p_argcount,
									Callable::CallError &r_error) const {
	Variant result;
	ZVExtensionCallError error = {0, 0, 0};
	call_func(method_userdata, _instance_of(p_object), reinterpret_cast<const void *const *>(p_args),
			  ZVExtensionInt(p_argcount), &result, &error);
	r_error.error = Callable::CallError::Error(error.error);
	r_error.argument = error.argument;
	r_error.expected = error.expected;
	return result;
}

void ZVExtensionMethodBind::validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const {
	ERR_FAIL_COND_MSG(vararg, "Vararg methods don't have validated call support. This is most likely an engine bug.");
	LocalVector<void *> arguments;
	arguments.resize(argument_count);
	for (uint32_t i = 0; i < argument_count; i++) {
		arguments[i] = zvextension_method_bind_local::opaque_pointer(p_args[i]);
	}
	void *result = nullptr;
	if (r_ret) {
		*r_ret = variant_default_of(return_value_info.type);
		result = zvextension_method_bind_local::opaque_pointer(r_ret);
	}
	ptrcall_func(method_userdata, _instance_of(p_object), arguments.ptr(), result);
	if (r_ret && r_ret->get_type() == Variant::OBJECT) {
		Variant::ObjData &data = const_cast<Variant::ObjData &>(VariantInternal::get_object(*r_ret));
		data.id = data.obj ? data.obj->get_instance_id() : ObjectID();
	}
}

void ZVExtensionMethodBind::ptrcall(Object *p_object, const void **p_args, void *r_ret) const {
	ERR_FAIL_COND_MSG(vararg, "Vararg methods don't have ptrcall support. This is most likely an engine bug.");
	ptrcall_func(method_userdata, _instance_of(p_object), reinterpret_cast<const void *const *>(p_args), r_ret);
}
