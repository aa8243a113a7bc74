#pragma once

// The records and function types of the engine's native extension interface that
// this library uses, declared here because the library includes no engine header.
// Layouts are C, 64-bit, little-endian; every offset is pinned below so that a
// change on either side fails to compile instead of corrupting calls.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef void *ZvVariantPtr;
typedef const void *ZvConstVariantPtr;
typedef void *ZvTypePtr;
typedef const void *ZvConstTypePtr;
typedef void *ZvStringPtr;
typedef const void *ZvConstStringPtr;
typedef void *ZvStringNamePtr;
typedef const void *ZvConstStringNamePtr;
typedef void *ZvObjectPtr;
typedef const void *ZvConstObjectPtr;
typedef void *ZvMethodBindPtr;
typedef void *ZvClassInstancePtr;
typedef void *ZvLibraryToken;
typedef uint8_t ZvBool;
typedef int64_t ZvInt;

// Variant type numbers used across the boundary.
enum ZvVariantType : uint32_t {
	ZV_TYPE_NIL = 0,
	ZV_TYPE_BOOL = 1,
	ZV_TYPE_INT = 2,
	ZV_TYPE_FLOAT = 3,
	ZV_TYPE_STRING = 4,
	ZV_TYPE_VECTOR3 = 9,
	ZV_TYPE_STRING_NAME = 21,
	ZV_TYPE_OBJECT = 24,
	ZV_TYPE_CALLABLE = 25,
	ZV_TYPE_DICTIONARY = 27,
	ZV_TYPE_ARRAY = 28,
	ZV_TYPE_PACKED_BYTE_ARRAY = 29,
};

// Sizes of engine values the library keeps in its own storage.
enum : size_t {
	ZV_VARIANT_SIZE = 24,
	ZV_STRING_SIZE = 8,
	ZV_STRING_NAME_SIZE = 8,
	ZV_ARRAY_SIZE = 8,
	ZV_DICTIONARY_SIZE = 8,
	ZV_PACKED_ARRAY_SIZE = 8,
	ZV_CALLABLE_SIZE = 16,
};

enum ZvInitializationLevel : int32_t {
	ZV_INITIALIZATION_CORE = 0,
	ZV_INITIALIZATION_SERVERS = 1,
	ZV_INITIALIZATION_SCENE = 2,
	ZV_INITIALIZATION_EDITOR = 3,
};

struct ZvInitialization {
	int32_t minimum_level;
	void *user_data;
	void (*initialize)(void *p_user_data, int32_t p_level);
	void (*deinitialize)(void *p_user_data, int32_t p_level);
};

typedef void (*ZvInterfaceFunctionPtr)();
typedef ZvInterfaceFunctionPtr (*ZvGetProcAddress)(const char *p_name);
typedef ZvBool (*ZvInitializationFunction)(ZvGetProcAddress p_get_proc_address, ZvLibraryToken p_library,
										   ZvInitialization *r_initialization);

struct ZvVersion2 {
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

struct ZvCallError {
	uint32_t error;
	int32_t argument;
	int32_t expected;
};

enum ZvCallErrorType : uint32_t {
	ZV_CALL_OK = 0,
	ZV_CALL_ERROR_INVALID_METHOD = 1,
	ZV_CALL_ERROR_INVALID_ARGUMENT = 2,
	ZV_CALL_ERROR_TOO_MANY_ARGUMENTS = 3,
	ZV_CALL_ERROR_TOO_FEW_ARGUMENTS = 4,
	ZV_CALL_ERROR_INSTANCE_IS_NULL = 5,
};

struct ZvPropertyInfo {
	uint32_t type;
	ZvStringNamePtr name;
	ZvStringNamePtr class_name;
	uint32_t hint;
	ZvStringPtr hint_string;
	uint32_t usage;
};

enum : uint32_t {
	ZV_PROPERTY_HINT_NONE = 0,
	ZV_PROPERTY_HINT_RESOURCE_TYPE = 17,
	ZV_PROPERTY_HINT_ARRAY_TYPE = 31,
	ZV_PROPERTY_USAGE_DEFAULT = 6,
	ZV_METHOD_FLAG_NORMAL = 1,
	ZV_METHOD_FLAG_CONST = 4,
	ZV_METHOD_FLAG_STATIC = 32,
};

// Argument and result metadata codes: the width of a number the method takes.
enum ZvArgumentMetadata : uint32_t {
	ZV_METADATA_NONE = 0,
	ZV_METADATA_INT_IS_INT32 = 3,
	ZV_METADATA_REAL_IS_FLOAT = 9,
	ZV_METADATA_REAL_IS_DOUBLE = 10,
};

typedef void (*ZvMethodCall)(void *p_method_userdata, ZvClassInstancePtr p_instance, const ZvConstVariantPtr *p_args,
							 ZvInt p_argument_count, ZvVariantPtr r_return, ZvCallError *r_error);
typedef void (*ZvMethodPtrCall)(void *p_method_userdata, ZvClassInstancePtr p_instance, const ZvConstTypePtr *p_args,
								ZvTypePtr r_ret);

struct ZvMethodRecord {
	ZvStringNamePtr name;
	void *method_userdata;
	ZvMethodCall call_func;
	ZvMethodPtrCall ptrcall_func;
	uint32_t method_flags;
	ZvBool has_return_value;
	ZvPropertyInfo *return_value_info;
	uint32_t return_value_metadata;
	uint32_t argument_count;
	ZvPropertyInfo *arguments_info;
	uint32_t *arguments_metadata;
	uint32_t default_argument_count;
	ZvVariantPtr *default_arguments;
};

struct ZvClassRecord4 {
	ZvBool is_virtual;
	ZvBool is_abstract;
	ZvBool is_exposed;
	ZvBool is_runtime;
	ZvConstStringPtr icon_path;
	ZvBool (*set_func)(ZvClassInstancePtr, ZvConstStringNamePtr, ZvConstVariantPtr);
	ZvBool (*get_func)(ZvClassInstancePtr, ZvConstStringNamePtr, ZvVariantPtr);
	const ZvPropertyInfo *(*get_property_list_func)(ZvClassInstancePtr, uint32_t *r_count);
	void (*free_property_list_func)(ZvClassInstancePtr, const ZvPropertyInfo *, uint32_t);
	ZvBool (*property_can_revert_func)(ZvClassInstancePtr, ZvConstStringNamePtr);
	ZvBool (*property_get_revert_func)(ZvClassInstancePtr, ZvConstStringNamePtr, ZvVariantPtr);
	ZvBool (*validate_property_func)(ZvClassInstancePtr, ZvPropertyInfo *);
	void (*notification_func)(ZvClassInstancePtr, int32_t p_what, ZvBool p_reversed);
	void (*to_string_func)(ZvClassInstancePtr, ZvBool *r_is_valid, ZvStringPtr r_out);
	void (*reference_func)(ZvClassInstancePtr);
	void (*unreference_func)(ZvClassInstancePtr);
	ZvObjectPtr (*create_instance_func)(void *p_class_userdata, ZvBool p_notify_postinitialize);
	void (*free_instance_func)(void *p_class_userdata, ZvClassInstancePtr);
	ZvClassInstancePtr (*recreate_instance_func)(void *p_class_userdata, ZvObjectPtr);
	void *(*get_virtual_func)(void *p_class_userdata, ZvConstStringNamePtr, uint32_t p_hash);
	void *(*get_virtual_call_data_func)(void *p_class_userdata, ZvConstStringNamePtr, uint32_t p_hash);
	void (*call_virtual_with_data_func)(ZvClassInstancePtr, ZvConstStringNamePtr, void *, const ZvConstTypePtr *,
										ZvTypePtr);
	void *class_userdata;
};

struct ZvCallableCustomInfo2 {
	void *callable_userdata;
	void *token;
	uint64_t object_id;
	void (*call_func)(void *p_userdata, const ZvConstVariantPtr *p_args, ZvInt p_argument_count, ZvVariantPtr r_return,
					  ZvCallError *r_error);
	ZvBool (*is_valid_func)(void *p_userdata);
	void (*free_func)(void *p_userdata);
	uint32_t (*hash_func)(void *p_userdata);
	ZvBool (*equal_func)(void *p_a, void *p_b);
	ZvBool (*less_than_func)(void *p_a, void *p_b);
	void (*to_string_func)(void *p_userdata, ZvBool *r_is_valid, ZvStringPtr r_out);
	ZvInt (*get_argument_count_func)(void *p_userdata, ZvBool *r_is_valid);
};

typedef void (*ZvVariantFromTypeFunc)(ZvVariantPtr r_dest, ZvTypePtr p_src);
typedef void (*ZvTypeFromVariantFunc)(ZvTypePtr r_dest, ZvVariantPtr p_src);
typedef void (*ZvPtrConstructor)(ZvTypePtr p_base, const ZvConstTypePtr *p_args);
typedef void (*ZvPtrDestructor)(ZvTypePtr p_base);
typedef void (*ZvPtrBuiltInMethod)(ZvTypePtr p_base, const ZvConstTypePtr *p_args, ZvTypePtr r_return,
								   int p_argument_count);
typedef void (*ZvPtrUtilityFunction)(ZvTypePtr r_return, const ZvConstTypePtr *p_args, int p_argument_count);

// The interface functions this library fetches by name, in the form
// X(name, return type, argument types...).
#define KESTRO_INTERFACE_FUNCTIONS(X)                                                                                  \
	X(get_zorva_version2, void, ZvVersion2 *)                                                                          \
	X(mem_alloc, void *, size_t)                                                                                       \
	X(mem_free, void, void *)                                                                                          \
	X(print_error, void, const char *, const char *, const char *, int32_t, ZvBool)                                    \
	X(variant_new_copy, void, ZvVariantPtr, ZvConstVariantPtr)                                                         \
	X(variant_new_nil, void, ZvVariantPtr)                                                                             \
	X(variant_destroy, void, ZvVariantPtr)                                                                             \
	X(get_variant_from_type_constructor, ZvVariantFromTypeFunc, uint32_t)                                              \
	X(get_variant_to_type_constructor, ZvTypeFromVariantFunc, uint32_t)                                                \
	X(variant_get_ptr_constructor, ZvPtrConstructor, uint32_t, int32_t)                                                \
	X(variant_get_ptr_destructor, ZvPtrDestructor, uint32_t)                                                           \
	X(variant_get_ptr_builtin_method, ZvPtrBuiltInMethod, uint32_t, ZvConstStringNamePtr, ZvInt)                       \
	X(variant_get_ptr_utility_function, ZvPtrUtilityFunction, ZvConstStringNamePtr, ZvInt)                             \
	X(string_new_with_latin1_chars, void, ZvStringPtr, const char *)                                                   \
	X(string_new_with_utf8_chars_and_len, void, ZvStringPtr, const char *, ZvInt)                                      \
	X(string_to_utf8_chars, ZvInt, ZvConstStringPtr, char *, ZvInt)                                                    \
	X(string_name_new_with_latin1_chars, void, ZvStringNamePtr, const char *, ZvBool)                                  \
	X(packed_byte_array_operator_index, uint8_t *, ZvTypePtr, ZvInt)                                                   \
	X(packed_byte_array_operator_index_const, const uint8_t *, ZvConstTypePtr, ZvInt)                                  \
	X(array_set_typed, void, ZvTypePtr, uint32_t, ZvConstStringNamePtr, ZvConstVariantPtr)                             \
	X(dictionary_operator_index, ZvVariantPtr, ZvTypePtr, ZvConstVariantPtr)                                           \
	X(object_method_bind_call, void, ZvMethodBindPtr, ZvObjectPtr, const ZvConstVariantPtr *, ZvInt, ZvVariantPtr,     \
	  ZvCallError *)                                                                                                   \
	X(object_method_bind_ptrcall, void, ZvMethodBindPtr, ZvObjectPtr, const ZvConstTypePtr *, ZvTypePtr)               \
	X(object_destroy, void, ZvObjectPtr)                                                                               \
	X(object_set_instance, void, ZvObjectPtr, ZvConstStringNamePtr, ZvClassInstancePtr)                                \
	X(object_get_instance_id, uint64_t, ZvConstObjectPtr)                                                              \
	X(object_get_instance_from_id, ZvObjectPtr, uint64_t)                                                              \
	X(ref_get_object, ZvObjectPtr, ZvConstTypePtr)                                                                     \
	X(ref_set_object, void, ZvTypePtr, ZvObjectPtr)                                                                    \
	X(callable_custom_create2, void, ZvTypePtr, ZvCallableCustomInfo2 *)                                               \
	X(classdb_construct_object2, ZvObjectPtr, ZvConstStringNamePtr)                                                    \
	X(classdb_get_method_bind, ZvMethodBindPtr, ZvConstStringNamePtr, ZvConstStringNamePtr, ZvInt)                     \
	X(classdb_register_extension_class5, void, ZvLibraryToken, ZvConstStringNamePtr, ZvConstStringNamePtr,             \
	  const ZvClassRecord4 *)                                                                                          \
	X(classdb_register_extension_class_method, void, ZvLibraryToken, ZvConstStringNamePtr, const ZvMethodRecord *)     \
	X(classdb_register_extension_class_property_indexed, void, ZvLibraryToken, ZvConstStringNamePtr,                   \
	  const ZvPropertyInfo *, ZvConstStringNamePtr, ZvConstStringNamePtr, ZvInt)                                       \
	X(classdb_register_extension_class_signal, void, ZvLibraryToken, ZvConstStringNamePtr, ZvConstStringNamePtr,       \
	  const ZvPropertyInfo *, ZvInt)                                                                                   \
	X(classdb_unregister_extension_class, void, ZvLibraryToken, ZvConstStringNamePtr)

} // extern "C"

static_assert(sizeof(ZvInitialization) == 32 && offsetof(ZvInitialization, user_data) == 8);
static_assert(sizeof(ZvVersion2) == 56 && offsetof(ZvVersion2, string) == 48);
static_assert(sizeof(ZvCallError) == 12);
static_assert(sizeof(ZvPropertyInfo) == 48 && offsetof(ZvPropertyInfo, usage) == 40);
static_assert(sizeof(ZvMethodRecord) == 88 && offsetof(ZvMethodRecord, has_return_value) == 36 &&
			  offsetof(ZvMethodRecord, argument_count) == 52 && offsetof(ZvMethodRecord, default_arguments) == 80);
static_assert(sizeof(ZvClassRecord4) == 160 && offsetof(ZvClassRecord4, create_instance_func) == 104 &&
			  offsetof(ZvClassRecord4, class_userdata) == 152);
static_assert(sizeof(ZvCallableCustomInfo2) == 88 && offsetof(ZvCallableCustomInfo2, call_func) == 24);
