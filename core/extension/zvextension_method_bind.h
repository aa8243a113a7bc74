#pragma once

// A method of an extension class: every calling form forwards to the two
// functions the library registered. The bind keeps no mutable state, so it
// can be called from any thread; the library's functions decide their own
// thread safety.

#include "core/extension/zvextension_interface.h"
#include "core/object/method_bind.h"
#include "core/templates/local_vector.h"

class ZVExtensionMethodBind : public MethodBind {
	ZVExtensionClassMethodCall call_func = nullptr;
	ZVExtensionClassMethodPtrCall ptrcall_func = nullptr;
	void *method_userdata = nullptr;
	bool vararg = false;
	uint32_t argument_count = 0;
	PropertyInfo return_value_info;
	uint32_t return_value_metadata = 0;
	LocalVector<PropertyInfo> arguments_info;
	LocalVector<uint32_t> arguments_metadata;

	void *_instance_of(Object *p_object) const;

public:
	Variant::Type compute_argument_type(int p_index) const override;
	PropertyInfo compute_argument_info(int p_index) const override;
	Variant call(Object *p_object, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const override;
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override;
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override;
	bool takes_varargs() const override { return vararg; }

	explicit ZVExtensionMethodBind(const ZVExtensionMethodRecord *p_method);
};

// The engine's form of a property record that crossed the boundary.
PropertyInfo zvextension_property_info(const ZVExtensionPropertyInfo &p_info);
