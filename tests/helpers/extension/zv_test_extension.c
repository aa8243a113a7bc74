/* A small native extension written in C, as a library author would write one:
 * it includes no engine header, fetches every engine service by name and
 * registers one class, "TestCounter", with methods, a property, a signal, a
 * constant and a virtual. Built twice: the second build (ZV_TEST_STALE_HASH)
 * asks for an engine method under a hash the engine does not know and refuses
 * to initialise. */

#include <stddef.h>
#include <stdint.h>
#include <string.h>

typedef uint8_t Bool;
typedef int64_t Int;
typedef void (*FunctionPtr)(void);
typedef FunctionPtr (*GetProcAddress)(const char *);

typedef struct {
	int32_t minimum_level;
	void *user_data;
	void (*initialize)(void *, int32_t);
	void (*deinitialize)(void *, int32_t);
} Initialization;

typedef struct {
	uint32_t error;
	int32_t argument;
	int32_t expected;
} CallError;

typedef struct {
	uint32_t type;
	void *name;
	void *class_name;
	uint32_t hint;
	void *hint_string;
	uint32_t usage;
} PropertyInfo;

typedef struct {
	void *name;
	void *method_userdata;
	void (*call)(void *, void *, const void *const *, Int, void *, CallError *);
	void (*ptrcall)(void *, void *, const void *const *, void *);
	uint32_t method_flags;
	Bool has_return_value;
	PropertyInfo *return_value_info;
	uint32_t return_value_metadata;
	uint32_t argument_count;
	PropertyInfo *arguments_info;
	uint32_t *arguments_metadata;
	uint32_t default_argument_count;
	void **default_arguments;
} MethodRecord;

typedef void (*CallVirtual)(void *, const void *const *, void *);

typedef struct {
	Bool is_virtual, is_abstract, is_exposed, is_runtime;
	const void *icon_path;
	void *set, *get, *get_property_list, *free_property_list, *can_revert, *get_revert, *validate;
	void (*notification)(void *, int32_t, Bool);
	void *to_string, *reference, *unreference;
	void *(*create_instance)(void *, Bool);
	void (*free_instance)(void *, void *);
	void *recreate_instance;
	CallVirtual (*get_virtual)(void *, const void *, uint32_t);
	void *get_virtual_call_data, *call_virtual_with_data;
	void *class_userdata;
} ClassRecord6;

_Static_assert(sizeof(Initialization) == 32, "initialization record");
_Static_assert(sizeof(PropertyInfo) == 48 && offsetof(PropertyInfo, usage) == 40, "property record");
_Static_assert(sizeof(MethodRecord) == 88 && offsetof(MethodRecord, default_arguments) == 80, "method record");
_Static_assert(sizeof(ClassRecord6) == 160 && offsetof(ClassRecord6, create_instance) == 104 &&
					   offsetof(ClassRecord6, class_userdata) == 152,
			   "class record");

enum {
	TYPE_NIL = 0,
	TYPE_INT = 2,
	TYPE_STRING = 4,
	TYPE_STRING_NAME = 21,
	TYPE_PACKED_BYTE_ARRAY = 29
};
enum {
	OP_ADD = 6
};

/* A value as the engine lays it out: the type number, then 16 bytes of payload. */
typedef struct {
	uint32_t type;
	uint32_t padding;
	union {
		Bool boolean;
		Int integer;
		double real;
		uint8_t bytes[16];
	} data;
} Variant;

_Static_assert(sizeof(Variant) == 24 && offsetof(Variant, data) == 8, "variant layout");
enum {
	FLAG_NORMAL = 1,
	FLAG_CONST = 4,
	FLAG_STATIC = 32
};
enum {
	LEVEL_SCENE = 2
};

typedef struct {
	uint64_t opaque;
} StringName;

typedef struct {
	uint64_t opaque;
} String;

static struct {
	void *library;
	void *(*mem_alloc)(size_t);
	void (*mem_free)(void *);
	void (*string_name_new)(void *, const char *, Bool);
	void (*string_new)(void *, const char *);
	void (*(*get_destructor)(uint32_t))(void *);
	void (*(*from_type)(uint32_t))(void *, void *);
	void (*(*to_type)(uint32_t))(void *, void *);
	void *(*construct_object2)(const void *);
	void (*set_instance)(void *, const void *, void *);
	void *(*get_method_bind)(const void *, const void *, Int);
	void (*register_class6)(void *, const void *, const void *, const ClassRecord6 *);
	void (*register_method)(void *, const void *, const MethodRecord *);
	void (*register_virtual)(void *, const void *, const void *);
	void (*register_constant)(void *, const void *, const void *, const void *, Int, Bool);
	void (*register_property)(void *, const void *, const PropertyInfo *, const void *, const void *);
	void (*register_signal)(void *, const void *, const void *, const PropertyInfo *, Int);
	void (*unregister_class)(void *, const void *);
	/* Values, strings and packed arrays, used by zv_test_extension_probe_values. */
	void (*variant_destroy)(void *);
	void (*variant_evaluate)(int32_t, const void *, const void *, void *, Bool *);
	void (*variant_construct)(uint32_t, void *, const void *const *, Int, CallError *);
	void (*variant_call)(void *, const void *, const void *const *, Int, void *, CallError *);
	void *(*(*internal_getter)(uint32_t))(void *);
	void (*variant_get_indexed)(const void *, Int, void *, Bool *, Bool *);
	Bool (*iter_init)(const void *, void *, Bool *);
	Bool (*iter_next)(const void *, void *, Bool *);
	void (*iter_get)(const void *, void *, void *, Bool *);
	uint8_t *(*byte_index)(void *, Int);
	const uint8_t *(*byte_index_const)(const void *, Int);
	void (*string_new_utf8_len)(void *, const char *, Int);
	Int (*string_to_utf32)(const void *, uint32_t *, Int);
	const uint32_t *(*string_index_const)(const void *, Int);
} zv;

/* What the tests read back through the exported observers below. */
static int32_t levels_seen[16];
static int32_t levels_count;
static int32_t instances_freed;

typedef struct {
	void *object;
	Int value;
	int32_t last_notification;
} Counter;

static StringName name_class, name_parent, name_add, name_get_value, name_set_value, name_twice, name_value,
		name_changed, name_limit, name_empty, name_compute;
static String empty_string;

/* Not static names: the library releases them when it is lowered from CORE. */
static void make_name(StringName *r_name, const char *p_text) {
	zv.string_name_new(r_name, p_text, 0);
}

static Int int_of(const void *p_variant) {
	Int value = 0;
	zv.to_type(TYPE_INT)(&value, (void *)p_variant);
	return value;
}

static void set_int(void *r_variant, Int p_value) {
	zv.from_type(TYPE_INT)(r_variant, &p_value);
}

static void *counter_create(void *p_userdata, Bool p_notify) {
	(void)p_userdata;
	(void)p_notify;
	void *object = zv.construct_object2(&name_parent);
	Counter *counter = zv.mem_alloc(sizeof(Counter));
	counter->object = object;
	counter->value = 0;
	counter->last_notification = -1;
	zv.set_instance(object, &name_class, counter);
	return object;
}

static void counter_free(void *p_userdata, void *p_instance) {
	(void)p_userdata;
	zv.mem_free(p_instance);
	instances_freed++;
}

static void counter_notification(void *p_instance, int32_t p_what, Bool p_reversed) {
	(void)p_reversed;
	((Counter *)p_instance)->last_notification = p_what;
}

static void compute_virtual(void *p_instance, const void *const *p_args, void *r_ret) {
	*(Int *)r_ret = ((Counter *)p_instance)->value * *(const Int *)p_args[0];
}

static CallVirtual counter_get_virtual(void *p_userdata, const void *p_name, uint32_t p_hash) {
	(void)p_userdata;
	(void)p_hash;
	return memcmp(p_name, &name_compute, sizeof(StringName)) == 0 ? compute_virtual : NULL;
}

/* add(amount) -> the new value. */
static void add_call(void *p_userdata, void *p_instance, const void *const *p_args, Int p_count, void *r_ret,
					 CallError *r_error) {
	(void)p_userdata;
	if (p_count != 1) {
		r_error->error = p_count < 1 ? 4 : 3;
		r_error->expected = 1;
		return;
	}
	Counter *counter = p_instance;
	counter->value += int_of(p_args[0]);
	set_int(r_ret, counter->value);
}

static void add_ptrcall(void *p_userdata, void *p_instance, const void *const *p_args, void *r_ret) {
	(void)p_userdata;
	Counter *counter = p_instance;
	counter->value += *(const Int *)p_args[0];
	*(Int *)r_ret = counter->value;
}

static void get_value_call(void *p_userdata, void *p_instance, const void *const *p_args, Int p_count, void *r_ret,
						   CallError *r_error) {
	(void)p_userdata;
	(void)p_args;
	(void)p_count;
	(void)r_error;
	set_int(r_ret, ((Counter *)p_instance)->value);
}

static void get_value_ptrcall(void *p_userdata, void *p_instance, const void *const *p_args, void *r_ret) {
	(void)p_userdata;
	(void)p_args;
	*(Int *)r_ret = ((Counter *)p_instance)->value;
}

static void set_value_call(void *p_userdata, void *p_instance, const void *const *p_args, Int p_count, void *r_ret,
						   CallError *r_error) {
	(void)p_userdata;
	(void)p_count;
	(void)r_ret;
	(void)r_error;
	((Counter *)p_instance)->value = int_of(p_args[0]);
}

static void set_value_ptrcall(void *p_userdata, void *p_instance, const void *const *p_args, void *r_ret) {
	(void)p_userdata;
	(void)r_ret;
	((Counter *)p_instance)->value = *(const Int *)p_args[0];
}

/* A static method: its instance is always null. */
static void twice_call(void *p_userdata, void *p_instance, const void *const *p_args, Int p_count, void *r_ret,
					   CallError *r_error) {
	(void)p_userdata;
	(void)p_count;
	(void)r_error;
	set_int(r_ret, p_instance == NULL ? 2 * int_of(p_args[0]) : -1);
}

static void twice_ptrcall(void *p_userdata, void *p_instance, const void *const *p_args, void *r_ret) {
	(void)p_userdata;
	*(Int *)r_ret = p_instance == NULL ? 2 * *(const Int *)p_args[0] : -1;
}

static PropertyInfo int_info(StringName *p_name) {
	PropertyInfo info = {TYPE_INT, p_name, &name_empty, 0, &empty_string, 6};
	return info;
}

static void register_method(StringName *p_name, uint32_t p_flags, uint32_t p_argument_count, Bool p_returns,
							void (*p_call)(void *, void *, const void *const *, Int, void *, CallError *),
							void (*p_ptrcall)(void *, void *, const void *const *, void *)) {
	PropertyInfo result = int_info(&name_value);
	PropertyInfo argument = int_info(&name_value);
	uint32_t metadata = 0;
	MethodRecord method = {p_name,			 NULL,		p_call,	   p_ptrcall, p_flags, p_returns, &result, 0,
						   p_argument_count, &argument, &metadata, 0,		  NULL};
	zv.register_method(zv.library, &name_class, &method);
}

static void register_classes(void) {
	ClassRecord6 record;
	memset(&record, 0, sizeof(record));
	record.is_exposed = 1;
	record.notification = counter_notification;
	record.create_instance = counter_create;
	record.free_instance = counter_free;
	record.get_virtual = counter_get_virtual;
	zv.register_class6(zv.library, &name_class, &name_parent, &record);
	register_method(&name_add, FLAG_NORMAL, 1, 1, add_call, add_ptrcall);
	register_method(&name_get_value, FLAG_NORMAL | FLAG_CONST, 0, 1, get_value_call, get_value_ptrcall);
	register_method(&name_set_value, FLAG_NORMAL, 1, 0, set_value_call, set_value_ptrcall);
	register_method(&name_twice, FLAG_NORMAL | FLAG_STATIC, 1, 1, twice_call, twice_ptrcall);
	zv.register_virtual(zv.library, &name_class, NULL);
	zv.register_constant(zv.library, &name_class, &name_empty, &name_limit, 100, 0);
	PropertyInfo value = int_info(&name_value);
	zv.register_property(zv.library, &name_class, &value, &name_set_value, &name_get_value);
	PropertyInfo changed_argument = int_info(&name_value);
	zv.register_signal(zv.library, &name_class, &name_changed, &changed_argument, 1);
}

static void initialize(void *p_userdata, int32_t p_level) {
	(void)p_userdata;
	levels_seen[levels_count++ & 15] = p_level;
	if (p_level == LEVEL_SCENE) {
		register_classes();
	}
}

static void release_names(void) {
	StringName *names[] = {&name_class, &name_parent,  &name_add,	&name_get_value, &name_set_value, &name_twice,
						   &name_value, &name_changed, &name_limit, &name_empty,	 &name_compute};
	for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); i++) {
		zv.get_destructor(TYPE_STRING_NAME)(names[i]);
	}
	zv.get_destructor(TYPE_STRING)(&empty_string);
}

static void deinitialize(void *p_userdata, int32_t p_level) {
	(void)p_userdata;
	levels_seen[levels_count++ & 15] = -1 - p_level;
	if (p_level == LEVEL_SCENE) {
		zv.unregister_class(zv.library, &name_class);
	}
	if (p_level == 0) {
		release_names();
	}
}

#define FETCH(m_field, m_name) *(FunctionPtr *)&zv.m_field = p_get_proc_address(m_name)

/* Both builds can be linked into one program: the stale one exports only its
 * own entry function. */
#ifdef ZV_TEST_STALE_HASH
#define ENTRY zv_test_extension_stale_init
#define OBSERVER static __attribute__((unused))
#else
#define ENTRY zv_test_extension_init
#define OBSERVER
#endif

Bool ENTRY(GetProcAddress p_get_proc_address, void *p_library, Initialization *r_initialization) {
	zv.library = p_library;
	FETCH(mem_alloc, "mem_alloc");
	FETCH(mem_free, "mem_free");
	FETCH(string_name_new, "string_name_new_with_latin1_chars");
	FETCH(string_new, "string_new_with_latin1_chars");
	FETCH(get_destructor, "variant_get_ptr_destructor");
	FETCH(from_type, "get_variant_from_type_constructor");
	FETCH(to_type, "get_variant_to_type_constructor");
	FETCH(construct_object2, "classdb_construct_object2");
	FETCH(set_instance, "object_set_instance");
	FETCH(get_method_bind, "classdb_get_method_bind");
	FETCH(register_class6, "classdb_register_extension_class6");
	FETCH(register_method, "classdb_register_extension_class_method");
	FETCH(register_virtual, "classdb_register_extension_class_virtual_method");
	FETCH(register_constant, "classdb_register_extension_class_integer_constant");
	FETCH(register_property, "classdb_register_extension_class_property");
	FETCH(register_signal, "classdb_register_extension_class_signal");
	FETCH(unregister_class, "classdb_unregister_extension_class");
	FETCH(variant_destroy, "variant_destroy");
	FETCH(variant_evaluate, "variant_evaluate");
	FETCH(variant_construct, "variant_construct");
	FETCH(variant_call, "variant_call");
	FETCH(internal_getter, "variant_get_ptr_internal_getter");
	FETCH(variant_get_indexed, "variant_get_indexed");
	FETCH(iter_init, "variant_iter_init");
	FETCH(iter_next, "variant_iter_next");
	FETCH(iter_get, "variant_iter_get");
	FETCH(byte_index, "packed_byte_array_operator_index");
	FETCH(byte_index_const, "packed_byte_array_operator_index_const");
	FETCH(string_new_utf8_len, "string_new_with_utf8_chars_and_len");
	FETCH(string_to_utf32, "string_to_utf32_chars");
	FETCH(string_index_const, "string_operator_index_const");
	make_name(&name_class, "TestCounter");
	make_name(&name_parent, "Object");
	make_name(&name_add, "add");
	make_name(&name_get_value, "get_value");
	make_name(&name_set_value, "set_value");
	make_name(&name_twice, "twice");
	make_name(&name_value, "value");
	make_name(&name_changed, "changed");
	make_name(&name_limit, "LIMIT");
	make_name(&name_empty, "");
	make_name(&name_compute, "_compute");
	zv.string_new(&empty_string, "");
#ifdef ZV_TEST_STALE_HASH
	StringName get_class;
	make_name(&get_class, "get_class");
	const int found = zv.get_method_bind(&name_parent, &get_class, 0x12345) != NULL;
	zv.get_destructor(TYPE_STRING_NAME)(&get_class);
	if (!found) {
		release_names();
		return 0;
	}
#endif
	r_initialization->minimum_level = LEVEL_SCENE;
	r_initialization->user_data = NULL;
	r_initialization->initialize = initialize;
	r_initialization->deinitialize = deinitialize;
	levels_count = 0;
	instances_freed = 0;
	return 1;
}

/* Observers for the tests. */
OBSERVER int32_t zv_test_extension_levels(int32_t *r_levels, int32_t p_max) {
	for (int32_t i = 0; i < levels_count && i < p_max; i++) {
		r_levels[i] = levels_seen[i];
	}
	return levels_count;
}

OBSERVER int32_t zv_test_extension_instances_freed(void) {
	return instances_freed;
}

OBSERVER int32_t zv_test_extension_last_notification(void *p_instance) {
	return ((Counter *)p_instance)->last_notification;
}

/* Works on engine values through their raw layout, as a binding kit does.
 * Answers 0 when every step held, else the number of the first that failed. */
static int32_t probe_arithmetic(void) {
	Variant left, right, sum;
	set_int(&left, 40);
	set_int(&right, 2);
	if (left.type != TYPE_INT || left.data.integer != 40) {
		return 1;
	}
	Bool valid = 0;
	zv.variant_evaluate(OP_ADD, &left, &right, &sum, &valid);
	return valid && sum.type == TYPE_INT && sum.data.integer == 42 ? 0 : 2;
}

static int32_t probe_packed_bytes(void) {
	Variant bytes, size, ignored, element;
	CallError error = {0, 0, 0};
	zv.variant_construct(TYPE_PACKED_BYTE_ARRAY, &bytes, NULL, 0, &error);
	StringName resize;
	make_name(&resize, "resize");
	set_int(&size, 4);
	const void *arguments[] = {&size};
	zv.variant_call(&bytes, &resize, arguments, 1, &ignored, &error);
	zv.get_destructor(TYPE_STRING_NAME)(&resize);
	zv.variant_destroy(&ignored);
	int32_t failed = error.error != 0 ? 3 : 0;
	void *array = zv.internal_getter(TYPE_PACKED_BYTE_ARRAY)(&bytes);
	uint8_t *last = zv.byte_index(array, 3);
	if (!failed && (last == NULL || zv.byte_index(array, 4) != NULL || zv.byte_index_const(array, -1) != NULL)) {
		failed = 4;
	}
	if (!failed) {
		*last = 7;
		Bool oob = 1;
		Bool valid = 0;
		zv.variant_get_indexed(&bytes, 3, &element, &valid, &oob);
		if (!valid || oob || element.type != TYPE_INT || element.data.integer != 7) {
			failed = 5;
		}
		zv.variant_destroy(&element);
	}
	zv.variant_destroy(&bytes);
	return failed;
}

static int32_t probe_iteration(void) {
	Variant range, iterator, element;
	set_int(&range, 4);
	Int total = 0;
	Bool valid = 0;
	for (Bool more = zv.iter_init(&range, &iterator, &valid); more && valid;
		 more = zv.iter_next(&range, &iterator, &valid)) {
		zv.iter_get(&range, &iterator, &element, &valid);
		total += element.data.integer;
		zv.variant_destroy(&element);
	}
	zv.variant_destroy(&iterator);
	return total == 6 ? 0 : 6;
}

static int32_t probe_string(void) {
	String text;
	zv.string_new_utf8_len(&text, "h\xc3\xa9!", 4);
	uint32_t code_points[8] = {0};
	const Int length = zv.string_to_utf32(&text, code_points, 8);
	const uint32_t *terminator = zv.string_index_const(&text, 3);
	const int32_t failed = length == 3 && code_points[1] == 0xE9 && terminator && *terminator == 0 ? 0 : 7;
	zv.get_destructor(TYPE_STRING)(&text);
	return failed;
}

OBSERVER int32_t zv_test_extension_probe_values(void) {
	int32_t failed = probe_arithmetic();
	failed = failed ? failed : probe_packed_bytes();
	failed = failed ? failed : probe_iteration();
	return failed ? failed : probe_string();
}
