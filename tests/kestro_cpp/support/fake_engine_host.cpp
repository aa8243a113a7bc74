#include "tests/kestro_cpp/support/fake_engine_host.h"

#include "core/os/memory.h"
#include "core/string/string_name.h"
#include "core/variant/callable.h"
#include "kestro_cpp/binding/extension_interface.h"

#include <cstring>
#include <filesystem>

namespace fake_host {

namespace fake_engine_host_local {

HostState *current = nullptr;

std::string text(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}
std::string name_text(ZvConstStringNamePtr p_name) {
	return text(String(*static_cast<const StringName *>(p_name)));
}

void get_zorva_version2(ZvVersion2 *r_version) {
	*r_version = {};
	r_version->major = state().version[0];
	r_version->minor = state().version[1];
	r_version->patch = state().version[2];
}
void *mem_alloc(size_t p_size) {
	return Memory::alloc_static(p_size, false);
}
void mem_free(void *p_ptr) {
	Memory::free_static(p_ptr, false);
}
void print_error(const char *p_text, const char *, const char *, int32_t, ZvBool) {
	std::lock_guard<std::mutex> guard(state().lock);
	state().printed_errors.push_back(p_text);
}
void variant_new_copy(ZvVariantPtr r_dest, ZvConstVariantPtr p_src) {
	memnew_placement(r_dest, Variant(*static_cast<const Variant *>(p_src)));
}
void variant_new_nil(ZvVariantPtr r_dest) {
	memnew_placement(r_dest, Variant());
}
void variant_destroy(ZvVariantPtr p_self) {
	static_cast<Variant *>(p_self)->~Variant();
}

template <typename T>
void from_value(ZvVariantPtr r_dest, ZvTypePtr p_src) {
	memnew_placement(r_dest, Variant(*static_cast<const T *>(p_src)));
}
template <typename T>
void to_value(ZvTypePtr r_dest, ZvVariantPtr p_src) {
	memnew_placement(r_dest, T(static_cast<const Variant *>(p_src)->operator T()));
}
void from_bool(ZvVariantPtr r_dest, ZvTypePtr p_src) {
	memnew_placement(r_dest, Variant(*static_cast<const uint8_t *>(p_src) != 0));
}
void to_bool(ZvTypePtr r_dest, ZvVariantPtr p_src) {
	*static_cast<uint8_t *>(r_dest) = static_cast<const Variant *>(p_src)->operator bool();
}
void from_object(ZvVariantPtr r_dest, ZvTypePtr p_src) {
	memnew_placement(r_dest, Variant(*static_cast<Object **>(p_src)));
}
void to_object(ZvTypePtr r_dest, ZvVariantPtr p_src) {
	*static_cast<Object **>(r_dest) = static_cast<const Variant *>(p_src)->operator Object *();
}

ZvVariantFromTypeFunc get_variant_from_type_constructor(uint32_t p_type) {
	switch (p_type) {
		case ZV_TYPE_BOOL:
			return &from_bool;
		case ZV_TYPE_INT:
			return &from_value<int64_t>;
		case ZV_TYPE_FLOAT:
			return &from_value<double>;
		case ZV_TYPE_STRING:
			return &from_value<String>;
		case ZV_TYPE_VECTOR3:
			return &from_value<Vector3>;
		case ZV_TYPE_STRING_NAME:
			return &from_value<StringName>;
		case ZV_TYPE_OBJECT:
			return &from_object;
		case ZV_TYPE_CALLABLE:
			return &from_value<Callable>;
		case ZV_TYPE_DICTIONARY:
			return &from_value<Dictionary>;
		case ZV_TYPE_ARRAY:
			return &from_value<Array>;
		case ZV_TYPE_PACKED_BYTE_ARRAY:
			return &from_value<PackedByteArray>;
		default:
			return nullptr;
	}
}
ZvTypeFromVariantFunc get_variant_to_type_constructor(uint32_t p_type) {
	switch (p_type) {
		case ZV_TYPE_BOOL:
			return &to_bool;
		case ZV_TYPE_INT:
			return &to_value<int64_t>;
		case ZV_TYPE_FLOAT:
			return &to_value<double>;
		case ZV_TYPE_STRING:
			return &to_value<String>;
		case ZV_TYPE_VECTOR3:
			return &to_value<Vector3>;
		case ZV_TYPE_STRING_NAME:
			return &to_value<StringName>;
		case ZV_TYPE_OBJECT:
			return &to_object;
		case ZV_TYPE_CALLABLE:
			return &to_value<Callable>;
		case ZV_TYPE_DICTIONARY:
			return &to_value<Dictionary>;
		case ZV_TYPE_ARRAY:
			return &to_value<Array>;
		case ZV_TYPE_PACKED_BYTE_ARRAY:
			return &to_value<PackedByteArray>;
		default:
			return nullptr;
	}
}

template <typename T>
void construct_default(ZvTypePtr p_base, const ZvConstTypePtr *) {
	memnew_placement(p_base, T());
}
template <typename T>
void construct_copy(ZvTypePtr p_base, const ZvConstTypePtr *p_args) {
	memnew_placement(p_base, T(*static_cast<const T *>(p_args[0])));
}
template <typename T>
void destroy(ZvTypePtr p_base) {
	static_cast<T *>(p_base)->~T();
}

template <typename T>
ZvPtrConstructor constructor_of(int32_t p_index) {
	return p_index == 0 ? &construct_default<T> : &construct_copy<T>;
}

ZvPtrConstructor variant_get_ptr_constructor(uint32_t p_type, int32_t p_index) {
	switch (p_type) {
		case ZV_TYPE_STRING:
			return constructor_of<String>(p_index);
		case ZV_TYPE_STRING_NAME:
			return constructor_of<StringName>(p_index);
		case ZV_TYPE_DICTIONARY:
			return constructor_of<Dictionary>(p_index);
		case ZV_TYPE_ARRAY:
			return constructor_of<Array>(p_index);
		case ZV_TYPE_PACKED_BYTE_ARRAY:
			return constructor_of<PackedByteArray>(p_index);
		case ZV_TYPE_CALLABLE:
			return constructor_of<Callable>(p_index);
		default:
			return nullptr;
	}
}
ZvPtrDestructor variant_get_ptr_destructor(uint32_t p_type) {
	switch (p_type) {
		case ZV_TYPE_STRING:
			return &destroy<String>;
		case ZV_TYPE_STRING_NAME:
			return &destroy<StringName>;
		case ZV_TYPE_DICTIONARY:
			return &destroy<Dictionary>;
		case ZV_TYPE_ARRAY:
			return &destroy<Array>;
		case ZV_TYPE_PACKED_BYTE_ARRAY:
			return &destroy<PackedByteArray>;
		case ZV_TYPE_CALLABLE:
			return &destroy<Callable>;
		default:
			return nullptr;
	}
}

void bytes_resize(ZvTypePtr p_base, const ZvConstTypePtr *p_args, ZvTypePtr r_ret, int) {
	*static_cast<int64_t *>(r_ret) =
			static_cast<PackedByteArray *>(p_base)->resize(*static_cast<const int64_t *>(p_args[0]));
}
void bytes_size(ZvTypePtr p_base, const ZvConstTypePtr *, ZvTypePtr r_ret, int) {
	*static_cast<int64_t *>(r_ret) = static_cast<PackedByteArray *>(p_base)->size();
}
void array_push_back(ZvTypePtr p_base, const ZvConstTypePtr *p_args, ZvTypePtr, int) {
	static_cast<Array *>(p_base)->push_back(*static_cast<const Variant *>(p_args[0]));
}
void queue(std::function<void()> p_call) {
	std::lock_guard<std::mutex> guard(state().lock);
	state().deferred.push_back(std::move(p_call));
}
void callable_call_deferred(ZvTypePtr p_base, const ZvConstTypePtr *, ZvTypePtr, int) {
	const Callable callable = *static_cast<const Callable *>(p_base);
	queue([callable] {
		if (callable.is_valid()) {
			Variant result;
			Callable::CallError error;
			callable.callp(nullptr, 0, result, error);
		}
	});
}

ZvPtrBuiltInMethod variant_get_ptr_builtin_method(uint32_t p_type, ZvConstStringNamePtr p_name, ZvInt) {
	const std::string name = name_text(p_name);
	if (p_type == ZV_TYPE_PACKED_BYTE_ARRAY && name == "resize") {
		return &bytes_resize;
	}
	if (p_type == ZV_TYPE_PACKED_BYTE_ARRAY && name == "size") {
		return &bytes_size;
	}
	if (p_type == ZV_TYPE_ARRAY && name == "push_back") {
		return &array_push_back;
	}
	if (p_type == ZV_TYPE_CALLABLE && name == "call_deferred") {
		return &callable_call_deferred;
	}
	return nullptr;
}

void utility_print(ZvTypePtr, const ZvConstTypePtr *p_args, int) {
	std::lock_guard<std::mutex> guard(state().lock);
	state().printed.push_back(text(static_cast<const Variant *>(p_args[0])->operator String()));
}
void utility_printerr(ZvTypePtr, const ZvConstTypePtr *p_args, int) {
	std::lock_guard<std::mutex> guard(state().lock);
	state().printed_errors.push_back(text(static_cast<const Variant *>(p_args[0])->operator String()));
}
ZvPtrUtilityFunction variant_get_ptr_utility_function(ZvConstStringNamePtr p_name, ZvInt) {
	const std::string name = name_text(p_name);
	return name == "print" ? &utility_print : name == "printerr" ? &utility_printerr : nullptr;
}

void string_new_with_latin1_chars(ZvStringPtr r_dest, const char *p_text) {
	memnew_placement(r_dest, String(p_text));
}
void string_new_with_utf8_chars_and_len(ZvStringPtr r_dest, const char *p_text, ZvInt p_length) {
	String *text = memnew_placement(r_dest, String());
	text->append_utf8(p_text, int(p_length));
}
ZvInt string_to_utf8_chars(ZvConstStringPtr p_self, char *r_text, ZvInt p_max) {
	const CharString utf8 = static_cast<const String *>(p_self)->utf8();
	if (r_text != nullptr) {
		std::memcpy(r_text, utf8.get_data(), size_t(std::min<ZvInt>(p_max, utf8.length())));
	}
	return utf8.length();
}
void string_name_new_with_latin1_chars(ZvStringNamePtr r_dest, const char *p_text, ZvBool) {
	memnew_placement(r_dest, StringName(p_text));
}
uint8_t *packed_byte_array_operator_index(ZvTypePtr p_self, ZvInt p_index) {
	return static_cast<PackedByteArray *>(p_self)->ptrw() + p_index;
}
const uint8_t *packed_byte_array_operator_index_const(ZvConstTypePtr p_self, ZvInt p_index) {
	return static_cast<const PackedByteArray *>(p_self)->ptr() + p_index;
}
void array_set_typed(ZvTypePtr p_self, uint32_t p_type, ZvConstStringNamePtr p_class, ZvConstVariantPtr) {
	static_cast<Array *>(p_self)->set_typed(Variant::Type(p_type), *static_cast<const StringName *>(p_class));
}
ZvVariantPtr dictionary_operator_index(ZvTypePtr p_self, ZvConstVariantPtr p_key) {
	return &(*static_cast<Dictionary *>(p_self))[*static_cast<const Variant *>(p_key)];
}

} // namespace fake_engine_host_local
} // namespace fake_host

namespace fake_host {

void *find_method_bind(const std::string &p_class, const std::string &p_method);
void bind_ptrcall(void *p_bind, Object *p_object, const void *const *p_args, void *r_ret);
void bind_call(void *p_bind, Object *p_object, const Variant **p_args, int p_count);
Object *construct_engine_object(const std::string &p_class);

namespace fake_engine_host_local {

void object_method_bind_call(ZvMethodBindPtr p_bind, ZvObjectPtr p_object, const ZvConstVariantPtr *p_args,
							 ZvInt p_count, ZvVariantPtr r_ret, ZvCallError *r_error) {
	memnew_placement(r_ret, Variant());
	bind_call(p_bind, static_cast<Object *>(p_object),
			  reinterpret_cast<const Variant **>(const_cast<const void **>(p_args)), int(p_count));
	if (r_error != nullptr) {
		*r_error = {};
	}
}
void object_method_bind_ptrcall(ZvMethodBindPtr p_bind, ZvObjectPtr p_object, const ZvConstTypePtr *p_args,
								ZvTypePtr r_ret) {
	bind_ptrcall(p_bind, static_cast<Object *>(p_object), p_args, r_ret);
}
void object_destroy(ZvObjectPtr p_object) {
	memdelete(static_cast<Object *>(p_object));
}
void object_set_instance(ZvObjectPtr p_object, ZvConstStringNamePtr p_class, ZvClassInstancePtr p_instance) {
	ExtensionHostObject *object = static_cast<ExtensionHostObject *>(static_cast<Object *>(p_object));
	const ClassEntry *entry = find_class(name_text(p_class));
	const ZvClassRecord4 *record = reinterpret_cast<const ZvClassRecord4 *>(entry->record.data());
	object->class_name = entry->name;
	object->instance = p_instance;
	object->free_instance = record->free_instance_func;
	object->class_userdata = record->class_userdata;
}
uint64_t object_get_instance_id(ZvConstObjectPtr p_object) {
	return uint64_t(static_cast<const Object *>(p_object)->get_instance_id());
}
ZvObjectPtr object_get_instance_from_id(uint64_t p_id) {
	return ObjectDB::get_instance(ObjectID(p_id));
}
ZvObjectPtr ref_get_object(ZvConstTypePtr p_ref) {
	return *static_cast<Object *const *>(p_ref);
}
void ref_set_object(ZvTypePtr p_ref, ZvObjectPtr p_object) {
	Object **held = static_cast<Object **>(p_ref);
	RefCounted *object = static_cast<RefCounted *>(static_cast<Object *>(p_object));
	if (*held == object) {
		return;
	}
	if (object != nullptr && !object->init_ref()) {
		object = nullptr;
	}
	RefCounted *previous = static_cast<RefCounted *>(*held);
	*held = object;
	if (previous != nullptr && previous->unreference()) {
		memdelete(previous);
	}
}

class HostCallable : public CallableCustom {
	ZvCallableCustomInfo2 info;

public:
	explicit HostCallable(const ZvCallableCustomInfo2 &p_info) : info(p_info) {}
	~HostCallable() override {
		if (info.free_func != nullptr) {
			info.free_func(info.callable_userdata);
		}
	}
	uint32_t hash() const override { return uint32_t(uintptr_t(info.callable_userdata)); }
	String get_as_text() const override { return "<CallableCustom>"; }
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	CompareEqualFunc get_equal_function() const override { return &equal; }
	CompareLessFunc get_less_function() const override { return &less; }
	bool is_valid() const override {
		return info.is_valid_func == nullptr || info.is_valid_func(info.callable_userdata);
	}
	ObjectID get_object() const override { return ObjectID(info.object_id); }
	void call(const Variant **p_args, int p_count, Variant &r_return, Callable::CallError &r_error) const override {
		ZvCallError error = {};
		info.call_func(info.callable_userdata, reinterpret_cast<const ZvConstVariantPtr *>(p_args), p_count, &r_return,
					   &error);
		r_error.error = Callable::CallError::Error(error.error);
	}
};

void callable_custom_create2(ZvTypePtr r_callable, ZvCallableCustomInfo2 *p_info) {
	memnew_placement(r_callable, Callable(memnew(HostCallable(*p_info))));
}
ZvObjectPtr classdb_construct_object2(ZvConstStringNamePtr p_class) {
	return construct_engine_object(name_text(p_class));
}
ZvMethodBindPtr classdb_get_method_bind(ZvConstStringNamePtr p_class, ZvConstStringNamePtr p_method, ZvInt) {
	return find_method_bind(name_text(p_class), name_text(p_method));
}
void register_class5(ZvLibraryToken, ZvConstStringNamePtr p_class, ZvConstStringNamePtr p_base,
					 const ZvClassRecord4 *p_record) {
	ClassEntry entry;
	entry.name = name_text(p_class);
	entry.base = name_text(p_base);
	entry.record.assign(reinterpret_cast<const uint8_t *>(p_record),
						reinterpret_cast<const uint8_t *>(p_record) + sizeof(ZvClassRecord4));
	state().classes.push_back(entry);
}
std::string class_of(const ZvPropertyInfo &p_info) {
	return name_text(p_info.class_name);
}
void register_method(ZvLibraryToken, ZvConstStringNamePtr p_class, const ZvMethodRecord *p_record) {
	MethodEntry method;
	method.name = name_text(p_record->name);
	method.userdata = p_record->method_userdata;
	method.call = reinterpret_cast<void *>(p_record->call_func);
	method.ptrcall = reinterpret_cast<void *>(p_record->ptrcall_func);
	method.flags = p_record->method_flags;
	method.has_result = p_record->has_return_value;
	if (method.has_result) {
		method.result_type = p_record->return_value_info->type;
		method.result_class = class_of(*p_record->return_value_info);
		method.result_metadata = p_record->return_value_metadata;
	}
	for (uint32_t i = 0; i < p_record->argument_count; i++) {
		method.arg_names.push_back(name_text(p_record->arguments_info[i].name));
		method.arg_types.push_back(p_record->arguments_info[i].type);
		method.arg_metadata.push_back(p_record->arguments_metadata[i]);
	}
	find_class(name_text(p_class))->methods.push_back(method);
}
void register_property(ZvLibraryToken, ZvConstStringNamePtr p_class, const ZvPropertyInfo *p_info,
					   ZvConstStringNamePtr p_setter, ZvConstStringNamePtr p_getter, ZvInt) {
	find_class(name_text(p_class))
			->properties.push_back({name_text(p_info->name), p_info->type, name_text(p_setter), name_text(p_getter)});
}
void register_signal(ZvLibraryToken, ZvConstStringNamePtr p_class, ZvConstStringNamePtr p_signal,
					 const ZvPropertyInfo *p_args, ZvInt p_count) {
	SignalEntry signal = {name_text(p_signal), {}};
	for (ZvInt i = 0; i < p_count; i++) {
		signal.args.emplace_back(name_text(p_args[i].name), p_args[i].type);
	}
	find_class(name_text(p_class))->signals.push_back(signal);
}
void unregister_class(ZvLibraryToken, ZvConstStringNamePtr p_class) {
	state().unregistered.push_back(name_text(p_class));
}

const std::map<std::string, void *> &functions() {
#define FAKE_HOST_FUNCTION(m_name)                                                                                     \
	{ #m_name, reinterpret_cast < void *>(&m_name) }
	static const std::map<std::string, void *> table = {
			FAKE_HOST_FUNCTION(get_zorva_version2),
			FAKE_HOST_FUNCTION(mem_alloc),
			FAKE_HOST_FUNCTION(mem_free),
			FAKE_HOST_FUNCTION(print_error),
			FAKE_HOST_FUNCTION(variant_new_copy),
			FAKE_HOST_FUNCTION(variant_new_nil),
			FAKE_HOST_FUNCTION(variant_destroy),
			FAKE_HOST_FUNCTION(get_variant_from_type_constructor),
			FAKE_HOST_FUNCTION(get_variant_to_type_constructor),
			FAKE_HOST_FUNCTION(variant_get_ptr_constructor),
			FAKE_HOST_FUNCTION(variant_get_ptr_destructor),
			FAKE_HOST_FUNCTION(variant_get_ptr_builtin_method),
			FAKE_HOST_FUNCTION(variant_get_ptr_utility_function),
			FAKE_HOST_FUNCTION(string_new_with_latin1_chars),
			FAKE_HOST_FUNCTION(string_new_with_utf8_chars_and_len),
			FAKE_HOST_FUNCTION(string_to_utf8_chars),
			FAKE_HOST_FUNCTION(string_name_new_with_latin1_chars),
			FAKE_HOST_FUNCTION(packed_byte_array_operator_index),
			FAKE_HOST_FUNCTION(packed_byte_array_operator_index_const),
			FAKE_HOST_FUNCTION(array_set_typed),
			FAKE_HOST_FUNCTION(dictionary_operator_index),
			FAKE_HOST_FUNCTION(object_method_bind_call),
			FAKE_HOST_FUNCTION(object_method_bind_ptrcall),
			FAKE_HOST_FUNCTION(object_destroy),
			FAKE_HOST_FUNCTION(object_set_instance),
			FAKE_HOST_FUNCTION(object_get_instance_id),
			FAKE_HOST_FUNCTION(object_get_instance_from_id),
			FAKE_HOST_FUNCTION(ref_get_object),
			FAKE_HOST_FUNCTION(ref_set_object),
			FAKE_HOST_FUNCTION(callable_custom_create2),
			FAKE_HOST_FUNCTION(classdb_construct_object2),
			FAKE_HOST_FUNCTION(classdb_get_method_bind),
			{"classdb_register_extension_class5", reinterpret_cast<void *>(&register_class5)},
			{"classdb_register_extension_class_method", reinterpret_cast<void *>(&register_method)},
			{"classdb_register_extension_class_property_indexed", reinterpret_cast<void *>(&register_property)},
			{"classdb_register_extension_class_signal", reinterpret_cast<void *>(&register_signal)},
			{"classdb_unregister_extension_class", reinterpret_cast<void *>(&unregister_class)},
	};
#undef FAKE_HOST_FUNCTION
	return table;
}

} // namespace fake_engine_host_local

using namespace fake_engine_host_local;

ExtensionHostObject::~ExtensionHostObject() {
	if (free_instance != nullptr) {
		free_instance(class_userdata, instance);
	}
}

HostState &state() {
	if (current == nullptr) {
		current = new HostState();
	}
	return *current;
}

void reset_state() {
	delete current;
	current = new HostState();
}

ZvInterfaceFunctionPtr get_proc_address(const char *p_name) {
	state().asked_functions.push_back(p_name);
	for (const std::string &hidden : state().hidden_functions) {
		if (hidden == p_name) {
			return nullptr;
		}
	}
	const auto found = functions().find(p_name);
	return found == functions().end() ? nullptr : reinterpret_cast<ZvInterfaceFunctionPtr>(found->second);
}

ClassEntry *find_class(const std::string &p_name) {
	for (ClassEntry &entry : state().classes) {
		if (entry.name == p_name) {
			return &entry;
		}
	}
	return nullptr;
}

HostRef::HostRef(ExtensionHostObject *p_object) : object(p_object) {
	object->init_ref();
}

HostRef::~HostRef() {
	if (object->unreference()) {
		memdelete(object);
	}
}

std::unique_ptr<HostRef> create(const std::string &p_class) {
	const ZvClassRecord4 *record = reinterpret_cast<const ZvClassRecord4 *>(find_class(p_class)->record.data());
	Object *object = static_cast<Object *>(record->create_instance_func(record->class_userdata, 1));
	return std::make_unique<HostRef>(static_cast<ExtensionHostObject *>(object));
}

namespace fake_engine_host_local {
const MethodEntry &method_of(const std::string &p_class, const std::string &p_method) {
	for (const MethodEntry &method : find_class(p_class)->methods) {
		if (method.name == p_method) {
			return method;
		}
	}
	static const MethodEntry none;
	return none;
}
void *instance_of(Object *p_object) {
	return p_object == nullptr ? nullptr : static_cast<ExtensionHostObject *>(p_object)->instance;
}
} // namespace fake_engine_host_local

Variant call(const std::string &p_class, Object *p_object, const std::string &p_method,
			 const std::vector<Variant> &p_args, int *r_error) {
	const MethodEntry &method = method_of(p_class, p_method);
	std::vector<const void *> args;
	for (const Variant &value : p_args) {
		args.push_back(&value);
	}
	Variant result;
	ZvCallError error = {};
	reinterpret_cast<ZvMethodCall>(method.call)(method.userdata, instance_of(p_object), args.data(), ZvInt(args.size()),
												&result, &error);
	if (r_error != nullptr) {
		*r_error = int(error.error);
	}
	return result;
}

void ptrcall(const std::string &p_class, Object *p_object, const std::string &p_method,
			 const std::vector<const void *> &p_args, void *r_ret) {
	const MethodEntry &method = method_of(p_class, p_method);
	reinterpret_cast<ZvMethodPtrCall>(method.ptrcall)(method.userdata, instance_of(p_object), p_args.data(), r_ret);
}

int flush_deferred() {
	std::vector<std::function<void()>> calls;
	{
		std::lock_guard<std::mutex> guard(state().lock);
		calls.swap(state().deferred);
	}
	for (const std::function<void()> &call : calls) {
		call();
	}
	return int(calls.size());
}

std::vector<EmittedSignal> take_signals() {
	std::lock_guard<std::mutex> guard(state().lock);
	std::vector<EmittedSignal> signals;
	signals.swap(state().signals);
	return signals;
}

} // namespace fake_host
