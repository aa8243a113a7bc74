#pragma once

// The records that cross the native extension boundary, in C layout for 64-bit
// targets. Libraries compile against their own copy of these layouts, so every
// size and offset is pinned below: a change here must fail to compile rather
// than corrupt a library's calls. Booleans are one byte; a null callback means
// the library does not provide it.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint8_t ZVExtensionBool;
typedef int64_t ZVExtensionInt;
typedef void *ZVExtensionInstancePtr;
typedef void *ZVExtensionObjectPtr;

// The call-error record written by every call function.
struct ZVExtensionCallError {
	uint32_t error;
	int32_t argument;
	int32_t expected;
};

// A property description; none of its pointers may be null.
struct ZVExtensionPropertyInfo {
	uint32_t type;
	void *name;
	void *class_name;
	uint32_t hint;
	void *hint_string;
	uint32_t usage;
};

// What a library's entry function fills.
struct ZVExtensionInitialization {
	int32_t minimum_level;
	void *user_data;
	void (*initialize)(void *p_user_data, int32_t p_level);
	void (*deinitialize)(void *p_user_data, int32_t p_level);
};

typedef void (*ZVExtensionInterfaceFunctionPtr)();
typedef ZVExtensionInterfaceFunctionPtr (*ZVExtensionInterfaceGetProcAddress)(const char *p_function_name);
typedef ZVExtensionBool (*ZVExtensionInitializationFunction)(ZVExtensionInterfaceGetProcAddress p_get_proc_address,
															 void *p_library,
															 ZVExtensionInitialization *r_initialization);

// Class callbacks.
typedef ZVExtensionBool (*ZVExtensionClassSet)(ZVExtensionInstancePtr, const void *p_name, const void *p_value);
typedef ZVExtensionBool (*ZVExtensionClassGet)(ZVExtensionInstancePtr, const void *p_name, void *r_value);
typedef const ZVExtensionPropertyInfo *(*ZVExtensionClassGetPropertyList)(ZVExtensionInstancePtr, uint32_t *r_count);
typedef void (*ZVExtensionClassFreePropertyList)(ZVExtensionInstancePtr, const ZVExtensionPropertyInfo *);
typedef void (*ZVExtensionClassFreePropertyList2)(ZVExtensionInstancePtr, const ZVExtensionPropertyInfo *,
												  uint32_t p_count);
typedef ZVExtensionBool (*ZVExtensionClassPropertyCanRevert)(ZVExtensionInstancePtr, const void *p_name);
typedef ZVExtensionBool (*ZVExtensionClassPropertyGetRevert)(ZVExtensionInstancePtr, const void *p_name, void *r_value);
typedef ZVExtensionBool (*ZVExtensionClassValidateProperty)(ZVExtensionInstancePtr, ZVExtensionPropertyInfo *);
typedef void (*ZVExtensionClassNotification)(ZVExtensionInstancePtr, int32_t p_what);
typedef void (*ZVExtensionClassNotification2)(ZVExtensionInstancePtr, int32_t p_what, ZVExtensionBool p_reversed);
typedef void (*ZVExtensionClassToString)(ZVExtensionInstancePtr, ZVExtensionBool *r_is_valid, void *r_out);
typedef void (*ZVExtensionClassReference)(ZVExtensionInstancePtr);
typedef uint64_t (*ZVExtensionClassGetRID)(ZVExtensionInstancePtr);
typedef ZVExtensionObjectPtr (*ZVExtensionClassCreateInstance)(void *p_class_userdata);
typedef ZVExtensionObjectPtr (*ZVExtensionClassCreateInstance2)(void *p_class_userdata,
																ZVExtensionBool p_notify_postinitialize);
typedef void (*ZVExtensionClassFreeInstance)(void *p_class_userdata, ZVExtensionInstancePtr);
typedef ZVExtensionInstancePtr (*ZVExtensionClassRecreateInstance)(void *p_class_userdata, ZVExtensionObjectPtr);
typedef void (*ZVExtensionClassCallVirtual)(ZVExtensionInstancePtr, const void *const *p_args, void *r_ret);
typedef ZVExtensionClassCallVirtual (*ZVExtensionClassGetVirtual)(void *p_class_userdata, const void *p_name);
typedef void *(*ZVExtensionClassGetVirtualCallData)(void *p_class_userdata, const void *p_name);
typedef ZVExtensionClassCallVirtual (*ZVExtensionClassGetVirtual2)(void *p_class_userdata, const void *p_name,
																   uint32_t p_hash);
typedef void *(*ZVExtensionClassGetVirtualCallData2)(void *p_class_userdata, const void *p_name, uint32_t p_hash);
typedef void (*ZVExtensionClassCallVirtualWithData)(ZVExtensionInstancePtr, const void *p_name, void *p_data,
													const void *const *p_args, void *r_ret);

struct ZVExtensionClassRecord1 {
	ZVExtensionBool is_virtual;
	ZVExtensionBool is_abstract;
	ZVExtensionClassSet set_func;
	ZVExtensionClassGet get_func;
	ZVExtensionClassGetPropertyList get_property_list_func;
	ZVExtensionClassFreePropertyList free_property_list_func;
	ZVExtensionClassPropertyCanRevert property_can_revert_func;
	ZVExtensionClassPropertyGetRevert property_get_revert_func;
	ZVExtensionClassNotification notification_func;
	ZVExtensionClassToString to_string_func;
	ZVExtensionClassReference reference_func;
	ZVExtensionClassReference unreference_func;
	ZVExtensionClassCreateInstance create_instance_func;
	ZVExtensionClassFreeInstance free_instance_func;
	ZVExtensionClassGetVirtual get_virtual_func;
	ZVExtensionClassGetRID get_rid_func;
	void *class_userdata;
};

// Versions 2 and 3 share one layout; version 2 leaves is_runtime unread and
// its free-property-list callback is the first form.
struct ZVExtensionClassRecord2 {
	ZVExtensionBool is_virtual;
	ZVExtensionBool is_abstract;
	ZVExtensionBool is_exposed;
	ZVExtensionBool is_runtime;
	ZVExtensionClassSet set_func;
	ZVExtensionClassGet get_func;
	ZVExtensionClassGetPropertyList get_property_list_func;
	void *free_property_list_func;
	ZVExtensionClassPropertyCanRevert property_can_revert_func;
	ZVExtensionClassPropertyGetRevert property_get_revert_func;
	ZVExtensionClassValidateProperty validate_property_func;
	ZVExtensionClassNotification2 notification_func;
	ZVExtensionClassToString to_string_func;
	ZVExtensionClassReference reference_func;
	ZVExtensionClassReference unreference_func;
	ZVExtensionClassCreateInstance create_instance_func;
	ZVExtensionClassFreeInstance free_instance_func;
	ZVExtensionClassRecreateInstance recreate_instance_func;
	ZVExtensionClassGetVirtual get_virtual_func;
	ZVExtensionClassGetVirtualCallData get_virtual_call_data_func;
	ZVExtensionClassCallVirtualWithData call_virtual_with_data_func;
	ZVExtensionClassGetRID get_rid_func;
	void *class_userdata;
};

// Versions 4, 5 and 6 share one layout; slot create_instance_func is the
// second creation form in versions 4 and 5 and the third in version 6.
struct ZVExtensionClassRecord4 {
	ZVExtensionBool is_virtual;
	ZVExtensionBool is_abstract;
	ZVExtensionBool is_exposed;
	ZVExtensionBool is_runtime;
	const void *icon_path;
	ZVExtensionClassSet set_func;
	ZVExtensionClassGet get_func;
	ZVExtensionClassGetPropertyList get_property_list_func;
	ZVExtensionClassFreePropertyList2 free_property_list_func;
	ZVExtensionClassPropertyCanRevert property_can_revert_func;
	ZVExtensionClassPropertyGetRevert property_get_revert_func;
	ZVExtensionClassValidateProperty validate_property_func;
	ZVExtensionClassNotification2 notification_func;
	ZVExtensionClassToString to_string_func;
	ZVExtensionClassReference reference_func;
	ZVExtensionClassReference unreference_func;
	ZVExtensionClassCreateInstance2 create_instance_func;
	ZVExtensionClassFreeInstance free_instance_func;
	ZVExtensionClassRecreateInstance recreate_instance_func;
	ZVExtensionClassGetVirtual2 get_virtual_func;
	ZVExtensionClassGetVirtualCallData2 get_virtual_call_data_func;
	ZVExtensionClassCallVirtualWithData call_virtual_with_data_func;
	void *class_userdata;
};
typedef ZVExtensionClassRecord4 ZVExtensionClassRecord6;

typedef void (*ZVExtensionClassMethodCall)(void *p_method_userdata, ZVExtensionInstancePtr p_instance,
										   const void *const *p_args, ZVExtensionInt p_argument_count, void *r_return,
										   ZVExtensionCallError *r_error);
typedef void (*ZVExtensionClassMethodPtrCall)(void *p_method_userdata, ZVExtensionInstancePtr p_instance,
											  const void *const *p_args, void *r_ret);

struct ZVExtensionMethodRecord {
	void *name;
	void *method_userdata;
	ZVExtensionClassMethodCall call_func;
	ZVExtensionClassMethodPtrCall ptrcall_func;
	uint32_t method_flags;
	ZVExtensionBool has_return_value;
	ZVExtensionPropertyInfo *return_value_info;
	uint32_t return_value_metadata;
	uint32_t argument_count;
	ZVExtensionPropertyInfo *arguments_info;
	uint32_t *arguments_metadata;
	uint32_t default_argument_count;
	void **default_arguments;
};

struct ZVExtensionMainLoopCallbacks {
	void (*startup_func)();
	void (*shutdown_func)();
	void (*frame_func)();
};

struct ZVExtensionVersion {
	uint32_t major;
	uint32_t minor;
	uint32_t patch;
	const char *string;
};

struct ZVExtensionVersion2 {
	uint32_t major;
	uint32_t minor;
	uint32_t patch;
	uint32_t hex;
	const char *status;
	const char *build;
	const char *hash;
	uint64_t timestamp;
	const char *string;
};

} // extern "C"

static_assert(sizeof(ZVExtensionCallError) == 12 && offsetof(ZVExtensionCallError, expected) == 8);
static_assert(sizeof(ZVExtensionPropertyInfo) == 48 && offsetof(ZVExtensionPropertyInfo, name) == 8 &&
			  offsetof(ZVExtensionPropertyInfo, class_name) == 16 && offsetof(ZVExtensionPropertyInfo, hint) == 24 &&
			  offsetof(ZVExtensionPropertyInfo, hint_string) == 32 && offsetof(ZVExtensionPropertyInfo, usage) == 40);
static_assert(sizeof(ZVExtensionInitialization) == 32 && offsetof(ZVExtensionInitialization, user_data) == 8 &&
			  offsetof(ZVExtensionInitialization, initialize) == 16 &&
			  offsetof(ZVExtensionInitialization, deinitialize) == 24);
static_assert(sizeof(ZVExtensionClassRecord1) == 128 && offsetof(ZVExtensionClassRecord1, set_func) == 8 &&
			  offsetof(ZVExtensionClassRecord1, notification_func) == 56 &&
			  offsetof(ZVExtensionClassRecord1, create_instance_func) == 88 &&
			  offsetof(ZVExtensionClassRecord1, get_rid_func) == 112 &&
			  offsetof(ZVExtensionClassRecord1, class_userdata) == 120);
static_assert(sizeof(ZVExtensionClassRecord2) == 160 && offsetof(ZVExtensionClassRecord2, is_runtime) == 3 &&
			  offsetof(ZVExtensionClassRecord2, set_func) == 8 &&
			  offsetof(ZVExtensionClassRecord2, validate_property_func) == 56 &&
			  offsetof(ZVExtensionClassRecord2, notification_func) == 64 &&
			  offsetof(ZVExtensionClassRecord2, create_instance_func) == 96 &&
			  offsetof(ZVExtensionClassRecord2, get_virtual_func) == 120 &&
			  offsetof(ZVExtensionClassRecord2, get_rid_func) == 144 &&
			  offsetof(ZVExtensionClassRecord2, class_userdata) == 152);
static_assert(sizeof(ZVExtensionClassRecord4) == 160 && offsetof(ZVExtensionClassRecord4, icon_path) == 8 &&
			  offsetof(ZVExtensionClassRecord4, set_func) == 16 &&
			  offsetof(ZVExtensionClassRecord4, validate_property_func) == 64 &&
			  offsetof(ZVExtensionClassRecord4, notification_func) == 72 &&
			  offsetof(ZVExtensionClassRecord4, create_instance_func) == 104 &&
			  offsetof(ZVExtensionClassRecord4, get_virtual_func) == 128 &&
			  offsetof(ZVExtensionClassRecord4, call_virtual_with_data_func) == 144 &&
			  offsetof(ZVExtensionClassRecord4, class_userdata) == 152);
static_assert(sizeof(ZVExtensionMethodRecord) == 88 && offsetof(ZVExtensionMethodRecord, method_flags) == 32 &&
			  offsetof(ZVExtensionMethodRecord, has_return_value) == 36 &&
			  offsetof(ZVExtensionMethodRecord, return_value_info) == 40 &&
			  offsetof(ZVExtensionMethodRecord, return_value_metadata) == 48 &&
			  offsetof(ZVExtensionMethodRecord, argument_count) == 52 &&
			  offsetof(ZVExtensionMethodRecord, arguments_info) == 56 &&
			  offsetof(ZVExtensionMethodRecord, arguments_metadata) == 64 &&
			  offsetof(ZVExtensionMethodRecord, default_argument_count) == 72 &&
			  offsetof(ZVExtensionMethodRecord, default_arguments) == 80);
static_assert(sizeof(ZVExtensionMainLoopCallbacks) == 24);
static_assert(sizeof(ZVExtensionVersion) == 24 && offsetof(ZVExtensionVersion, string) == 16);
static_assert(sizeof(ZVExtensionVersion2) == 56 && offsetof(ZVExtensionVersion2, timestamp) == 40 &&
			  offsetof(ZVExtensionVersion2, string) == 48);
