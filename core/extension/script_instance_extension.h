#pragma once

// Script instances whose every operation a native library implements: a
// library acting as a script language hands the engine a record of callbacks
// and an opaque instance-data pointer, and ScriptInstanceExtension forwards
// each operation of ScriptInstance to the matching callback. Any callback may
// be null; the operation then gives its neutral answer.
//
// Three record layouts exist, oldest first; the two older ones are copied into
// the newest on creation (with their differently shaped callbacks kept aside),
// while a newest-form record is used in place and must outlive the instance.

#include "core/extension/zvextension_interface.h"
#include "core/object/script_instance.h"

extern "C" {

// A method description crossing the boundary.
struct ZVExtensionScriptMethodInfo {
	void *name;
	ZVExtensionPropertyInfo return_value;
	uint32_t flags;
	int32_t id;
	uint32_t argument_count;
	ZVExtensionPropertyInfo *arguments;
	uint32_t default_argument_count;
	void *default_arguments;
};

typedef ZVExtensionBool (*ZVScriptInstanceSet)(void *p_instance, const void *p_name, const void *p_value);
typedef ZVExtensionBool (*ZVScriptInstanceGet)(void *p_instance, const void *p_name, void *r_ret);
typedef const ZVExtensionPropertyInfo *(*ZVScriptInstanceGetPropertyList)(void *p_instance, uint32_t *r_count);
typedef void (*ZVScriptInstanceFreePropertyList)(void *p_instance, const ZVExtensionPropertyInfo *p_list);
typedef void (*ZVScriptInstanceFreePropertyList2)(void *p_instance, const ZVExtensionPropertyInfo *p_list,
												  uint32_t p_count);
typedef ZVExtensionBool (*ZVScriptInstancePropertyCanRevert)(void *p_instance, const void *p_name);
typedef ZVExtensionBool (*ZVScriptInstancePropertyGetRevert)(void *p_instance, const void *p_name, void *r_ret);
typedef void *(*ZVScriptInstanceGetObject)(void *p_instance);
typedef void (*ZVScriptInstancePropertyStateAdd)(const void *p_name, const void *p_value, void *p_userdata);
typedef void (*ZVScriptInstanceGetPropertyState)(void *p_instance, ZVScriptInstancePropertyStateAdd p_add,
												 void *p_userdata);
typedef const ZVExtensionScriptMethodInfo *(*ZVScriptInstanceGetMethodList)(void *p_instance, uint32_t *r_count);
typedef void (*ZVScriptInstanceFreeMethodList)(void *p_instance, const ZVExtensionScriptMethodInfo *p_list);
typedef void (*ZVScriptInstanceFreeMethodList2)(void *p_instance, const ZVExtensionScriptMethodInfo *p_list,
												uint32_t p_count);
typedef uint32_t (*ZVScriptInstanceGetPropertyType)(void *p_instance, const void *p_name, ZVExtensionBool *r_valid);
typedef ZVExtensionBool (*ZVScriptInstanceValidateProperty)(void *p_instance, ZVExtensionPropertyInfo *p_property);
typedef ZVExtensionBool (*ZVScriptInstanceHasMethod)(void *p_instance, const void *p_name);
typedef ZVExtensionInt (*ZVScriptInstanceGetMethodArgumentCount)(void *p_instance, const void *p_name,
																 ZVExtensionBool *r_valid);
typedef void (*ZVScriptInstanceCall)(void *p_instance, const void *p_method, const void *const *p_args,
									 ZVExtensionInt p_argument_count, void *r_return, ZVExtensionCallError *r_error);
typedef void (*ZVScriptInstanceNotification)(void *p_instance, int32_t p_what);
typedef void (*ZVScriptInstanceNotification2)(void *p_instance, int32_t p_what, ZVExtensionBool p_reversed);
typedef void (*ZVScriptInstanceToString)(void *p_instance, ZVExtensionBool *r_valid, void *r_out);
typedef void (*ZVScriptInstanceRefCountIncremented)(void *p_instance);
typedef ZVExtensionBool (*ZVScriptInstanceRefCountDecremented)(void *p_instance);
typedef ZVExtensionBool (*ZVScriptInstanceIsPlaceholder)(void *p_instance);
typedef void (*ZVScriptInstanceFree)(void *p_instance);

// The oldest form.
struct ZVExtensionScriptInstanceInfo {
	ZVScriptInstanceSet set_func;
	ZVScriptInstanceGet get_func;
	ZVScriptInstanceGetPropertyList get_property_list_func;
	ZVScriptInstanceFreePropertyList free_property_list_func;
	ZVScriptInstancePropertyCanRevert property_can_revert_func;
	ZVScriptInstancePropertyGetRevert property_get_revert_func;
	ZVScriptInstanceGetObject get_owner_func;
	ZVScriptInstanceGetPropertyState get_property_state_func;
	ZVScriptInstanceGetMethodList get_method_list_func;
	ZVScriptInstanceFreeMethodList free_method_list_func;
	ZVScriptInstanceGetPropertyType get_property_type_func;
	ZVScriptInstanceHasMethod has_method_func;
	ZVScriptInstanceCall call_func;
	ZVScriptInstanceNotification notification_func;
	ZVScriptInstanceToString to_string_func;
	ZVScriptInstanceRefCountIncremented refcount_incremented_func;
	ZVScriptInstanceRefCountDecremented refcount_decremented_func;
	ZVScriptInstanceGetObject get_script_func;
	ZVScriptInstanceIsPlaceholder is_placeholder_func;
	ZVScriptInstanceSet set_fallback_func;
	ZVScriptInstanceGet get_fallback_func;
	ZVScriptInstanceGetObject get_language_func;
	ZVScriptInstanceFree free_func;
};

// The second form: two entries the engine does not read (offsets 32 and 96).
struct ZVExtensionScriptInstanceInfo2 {
	ZVScriptInstanceSet set_func;
	ZVScriptInstanceGet get_func;
	ZVScriptInstanceGetPropertyList get_property_list_func;
	ZVScriptInstanceFreePropertyList free_property_list_func;
	void *get_class_category_func;
	ZVScriptInstancePropertyCanRevert property_can_revert_func;
	ZVScriptInstancePropertyGetRevert property_get_revert_func;
	ZVScriptInstanceGetObject get_owner_func;
	ZVScriptInstanceGetPropertyState get_property_state_func;
	ZVScriptInstanceGetMethodList get_method_list_func;
	ZVScriptInstanceFreeMethodList free_method_list_func;
	ZVScriptInstanceGetPropertyType get_property_type_func;
	void *validate_property_func;
	ZVScriptInstanceHasMethod has_method_func;
	ZVScriptInstanceCall call_func;
	ZVScriptInstanceNotification2 notification_func;
	ZVScriptInstanceToString to_string_func;
	ZVScriptInstanceRefCountIncremented refcount_incremented_func;
	ZVScriptInstanceRefCountDecremented refcount_decremented_func;
	ZVScriptInstanceGetObject get_script_func;
	ZVScriptInstanceIsPlaceholder is_placeholder_func;
	ZVScriptInstanceSet set_fallback_func;
	ZVScriptInstanceGet get_fallback_func;
	ZVScriptInstanceGetObject get_language_func;
	ZVScriptInstanceFree free_func;
};

// The current form; the entry at offset 32 is kept for the library and never called.
struct ZVExtensionScriptInstanceInfo3 {
	ZVScriptInstanceSet set_func;
	ZVScriptInstanceGet get_func;
	ZVScriptInstanceGetPropertyList get_property_list_func;
	ZVScriptInstanceFreePropertyList2 free_property_list_func;
	void *get_class_category_func;
	ZVScriptInstancePropertyCanRevert property_can_revert_func;
	ZVScriptInstancePropertyGetRevert property_get_revert_func;
	ZVScriptInstanceGetObject get_owner_func;
	ZVScriptInstanceGetPropertyState get_property_state_func;
	ZVScriptInstanceGetMethodList get_method_list_func;
	ZVScriptInstanceFreeMethodList2 free_method_list_func;
	ZVScriptInstanceGetPropertyType get_property_type_func;
	ZVScriptInstanceValidateProperty validate_property_func;
	ZVScriptInstanceHasMethod has_method_func;
	ZVScriptInstanceGetMethodArgumentCount get_method_argument_count_func;
	ZVScriptInstanceCall call_func;
	ZVScriptInstanceNotification2 notification_func;
	ZVScriptInstanceToString to_string_func;
	ZVScriptInstanceRefCountIncremented refcount_incremented_func;
	ZVScriptInstanceRefCountDecremented refcount_decremented_func;
	ZVScriptInstanceGetObject get_script_func;
	ZVScriptInstanceIsPlaceholder is_placeholder_func;
	ZVScriptInstanceSet set_fallback_func;
	ZVScriptInstanceGet get_fallback_func;
	ZVScriptInstanceGetObject get_language_func;
	ZVScriptInstanceFree free_func;
};

} // extern "C"

static_assert(sizeof(ZVExtensionScriptMethodInfo) == 96 && offsetof(ZVExtensionScriptMethodInfo, return_value) == 8 &&
			  offsetof(ZVExtensionScriptMethodInfo, flags) == 56 && offsetof(ZVExtensionScriptMethodInfo, id) == 60 &&
			  offsetof(ZVExtensionScriptMethodInfo, argument_count) == 64 &&
			  offsetof(ZVExtensionScriptMethodInfo, arguments) == 72 &&
			  offsetof(ZVExtensionScriptMethodInfo, default_argument_count) == 80 &&
			  offsetof(ZVExtensionScriptMethodInfo, default_arguments) == 88);
static_assert(sizeof(ZVExtensionScriptInstanceInfo) == 184 &&
			  offsetof(ZVExtensionScriptInstanceInfo, notification_func) == 104 &&
			  offsetof(ZVExtensionScriptInstanceInfo, free_func) == 176);
static_assert(sizeof(ZVExtensionScriptInstanceInfo2) == 200 &&
			  offsetof(ZVExtensionScriptInstanceInfo2, has_method_func) == 104 &&
			  offsetof(ZVExtensionScriptInstanceInfo2, free_func) == 192);
static_assert(sizeof(ZVExtensionScriptInstanceInfo3) == 208 &&
			  offsetof(ZVExtensionScriptInstanceInfo3, validate_property_func) == 96 &&
			  offsetof(ZVExtensionScriptInstanceInfo3, call_func) == 120 &&
			  offsetof(ZVExtensionScriptInstanceInfo3, free_func) == 200);

class ScriptInstanceExtension : public ScriptInstance {
public:
	// The older forms' callbacks whose shape the current form changed.
	struct DeprecatedCallbacks {
		ZVScriptInstanceNotification notification_func = nullptr;
		ZVScriptInstanceFreePropertyList free_property_list_func = nullptr;
		ZVScriptInstanceFreeMethodList free_method_list_func = nullptr;
	};

private:
	const ZVExtensionScriptInstanceInfo3 *native_info;
	bool free_native_info = false;
	DeprecatedCallbacks *deprecated = nullptr;
	void *instance;

public:
	bool set(const StringName &p_name, const Variant &p_value) override;
	bool get(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list(List<PropertyInfo> *p_list) const override;
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;
	void validate_property(PropertyInfo &p_property) const override;
	bool property_can_revert(const StringName &p_name) const override;
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override;
	Object *get_owner() override;
	void get_property_state(List<Pair<StringName, Variant>> &r_state) override;
	void get_method_list(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override;
	void notification(int p_notification, bool p_reversed = false) override;
	String to_string(bool *r_valid) override;
	void refcount_incremented() override;
	bool refcount_decremented() override;
	Ref<Script> get_script() const override;
	bool is_placeholder() const override;
	void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) override;
	Variant property_get_fallback(const StringName &p_name, bool *r_valid) override;
	ScriptLanguage *get_language() override;

	void *get_instance_data() const { return instance; }

	// Copies an older-form record (owned by the instance) or uses a current one in place.
	static ScriptInstanceExtension *create(const ZVExtensionScriptInstanceInfo *p_info, void *p_instance);
	static ScriptInstanceExtension *create(const ZVExtensionScriptInstanceInfo2 *p_info, void *p_instance);
	static ScriptInstanceExtension *create(const ZVExtensionScriptInstanceInfo3 *p_info, void *p_instance);

	ScriptInstanceExtension(const ZVExtensionScriptInstanceInfo3 *p_info, void *p_instance)
		: native_info(p_info), instance(p_instance) {}
	~ScriptInstanceExtension() override;
};
