#include "core/extension/callable_custom_extension.h"

#include "core/extension/zvextension.h"
#include "core/templates/hashfuncs.h"

#include <cstring>

// Without the library's hash, the call function and the userdata, by address:
// the pair that makes two such callables equal.
CallableCustomExtension::CallableCustomExtension(const ZVExtensionCallableCustomInfo2 &p_info) : info(p_info) {
	if (info.hash_func) {
		hash_value = info.hash_func(info.callable_userdata);
		return;
	}
	hash_value = hash_murmur3_one_64(uint64_t(uintptr_t(info.call_func)));
	hash_value = hash_murmur3_one_64(uint64_t(uintptr_t(info.callable_userdata)), hash_value);
}

CallableCustomExtension::~CallableCustomExtension() {
	if (info.free_func) {
		info.free_func(info.callable_userdata);
	}
}

bool CallableCustomExtension::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomExtension *a = static_cast<const CallableCustomExtension *>(p_a);
	const CallableCustomExtension *b = static_cast<const CallableCustomExtension *>(p_b);
	if (a->info.equal_func) {
		return a->info.equal_func == b->info.equal_func &&
			   a->info.equal_func(a->info.callable_userdata, b->info.callable_userdata);
	}
	return a->info.call_func == b->info.call_func && a->info.callable_userdata == b->info.callable_userdata;
}

bool CallableCustomExtension::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomExtension *a = static_cast<const CallableCustomExtension *>(p_a);
	const CallableCustomExtension *b = static_cast<const CallableCustomExtension *>(p_b);
	if (a->info.less_than_func && a->info.less_than_func == b->info.less_than_func) {
		return a->info.less_than_func(a->info.callable_userdata, b->info.callable_userdata);
	}
	if (a->info.call_func != b->info.call_func) {
		return uintptr_t(a->info.call_func) < uintptr_t(b->info.call_func);
	}
	return uintptr_t(a->info.callable_userdata) < uintptr_t(b->info.callable_userdata);
}

String CallableCustomExtension::get_as_text() const {
	if (info.to_string_func) {
		ZVExtensionBool valid = false;
		String text;
		info.to_string_func(info.callable_userdata, &valid, &text);
		if (valid) {
			return text;
		}
	}
	return "<CallableCustom>";
}

bool CallableCustomExtension::is_valid() const {
	if (info.is_valid_func && !info.is_valid_func(info.callable_userdata)) {
		return false;
	}
	return info.call_func != nullptr;
}

void CallableCustomExtension::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
								   Callable::CallError &r_call_error) const {
	ZVExtensionCallError error = {0, 0, 0};
	info.call_func(info.callable_userdata, reinterpret_cast<const void *const *>(p_arguments), p_argcount,
				   &r_return_value, &error);
	r_call_error.error = Callable::CallError::Error(error.error);
	r_call_error.argument = error.argument;
	r_call_error.expected = error.expected;
}

int CallableCustomExtension::get_argument_count(bool &r_is_valid) const {
	ZVExtensionBool valid = false;
	const ZVExtensionInt count =
			info.get_argument_count_func ? info.get_argument_count_func(info.callable_userdata, &valid) : 0;
	r_is_valid = valid;
	return valid ? int(count) : 0;
}

namespace callable_custom_extension_local {

void custom_create(void *r_callable, const ZVExtensionCallableCustomInfo *p_info) {
	ZVExtensionCallableCustomInfo2 info = {};
	static_assert(sizeof(ZVExtensionCallableCustomInfo) ==
				  offsetof(ZVExtensionCallableCustomInfo2, get_argument_count_func));
	memcpy(&info, p_info, sizeof(ZVExtensionCallableCustomInfo));
	memnew_placement(r_callable, Callable(memnew(CallableCustomExtension(info))));
}

void custom_create2(void *r_callable, const ZVExtensionCallableCustomInfo2 *p_info) {
	memnew_placement(r_callable, Callable(memnew(CallableCustomExtension(*p_info))));
}

void *custom_get_userdata(const void *p_callable, void *p_token) {
	const Callable &callable = *static_cast<const Callable *>(p_callable);
	if (!callable.is_custom()) {
		return nullptr;
	}
	const CallableCustomExtension *custom = dynamic_cast<const CallableCustomExtension *>(callable.get_custom());
	return custom ? custom->get_userdata(p_token) : nullptr;
}

} // namespace callable_custom_extension_local

void zvextension_register_callable_functions() {
	using namespace callable_custom_extension_local;
	ZVExtension::register_interface_function("callable_custom_create", ZVExtensionInterfaceFunctionPtr(&custom_create));
	ZVExtension::register_interface_function("callable_custom_create2",
											 ZVExtensionInterfaceFunctionPtr(&custom_create2));
	ZVExtension::register_interface_function("callable_custom_get_userdata",
											 ZVExtensionInterfaceFunctionPtr(&custom_get_userdata));
}
