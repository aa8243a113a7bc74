#pragma once

// A Callable whose behaviour is a set of functions an extension library
// supplied; the library's userdata is released through its free function when
// the last copy of the Callable goes.

#include "core/extension/zvextension_interface.h"
#include "core/variant/callable.h"

extern "C" {
// The first form lacks get_argument_count_func.
struct ZVExtensionCallableCustomInfo {
	void *callable_userdata;
	void *token;
	uint64_t object_id;
	void (*call_func)(void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *);
	ZVExtensionBool (*is_valid_func)(void *);
	void (*free_func)(void *);
	uint32_t (*hash_func)(void *);
	ZVExtensionBool (*equal_func)(void *, void *);
	ZVExtensionBool (*less_than_func)(void *, void *);
	void (*to_string_func)(void *, ZVExtensionBool *, void *);
};

struct ZVExtensionCallableCustomInfo2 {
	void *callable_userdata;
	void *token;
	uint64_t object_id;
	void (*call_func)(void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *);
	ZVExtensionBool (*is_valid_func)(void *);
	void (*free_func)(void *);
	uint32_t (*hash_func)(void *);
	ZVExtensionBool (*equal_func)(void *, void *);
	ZVExtensionBool (*less_than_func)(void *, void *);
	void (*to_string_func)(void *, ZVExtensionBool *, void *);
	ZVExtensionInt (*get_argument_count_func)(void *, ZVExtensionBool *);
};
}
static_assert(sizeof(ZVExtensionCallableCustomInfo) == 80 && offsetof(ZVExtensionCallableCustomInfo, token) == 8 &&
			  offsetof(ZVExtensionCallableCustomInfo, object_id) == 16 &&
			  offsetof(ZVExtensionCallableCustomInfo, call_func) == 24 &&
			  offsetof(ZVExtensionCallableCustomInfo, hash_func) == 48 &&
			  offsetof(ZVExtensionCallableCustomInfo, to_string_func) == 72);
static_assert(sizeof(ZVExtensionCallableCustomInfo2) == 88 &&
			  offsetof(ZVExtensionCallableCustomInfo2, call_func) == 24 &&
			  offsetof(ZVExtensionCallableCustomInfo2, to_string_func) == 72 &&
			  offsetof(ZVExtensionCallableCustomInfo2, get_argument_count_func) == 80);

class CallableCustomExtension : public CallableCustom {
	ZVExtensionCallableCustomInfo2 info;
	uint32_t hash_value;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return hash_value; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return &_equal; }
	CompareLessFunc get_less_function() const override { return &_less; }
	bool is_valid() const override;
	StringName get_method() const override { return StringName(); }
	ObjectID get_object() const override { return ObjectID(info.object_id); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;
	void *get_userdata(void *p_token) const { return info.token == p_token ? info.callable_userdata : nullptr; }

	explicit CallableCustomExtension(const ZVExtensionCallableCustomInfo2 &p_info);
	~CallableCustomExtension() override;
};
