#include "core/variant/callable.h"

#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/variant_callable.h"
#include "core/variant/variant_internal.h"

#include <cstring>

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	if (p_object == nullptr) {
		ERR_FAIL_MSG("Object argument to Callable constructor must be non-null.");
	}
	object = uint64_t(p_object->get_instance_id());
	method = p_method;
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	object = uint64_t(p_object);
	method = p_method;
}

Callable::Callable(CallableCustom *p_custom) {
	ERR_FAIL_NULL(p_custom);
	if (p_custom->referenced) {
		ERR_FAIL_MSG("Callable custom is already referenced.");
	}
	p_custom->referenced = true;
	custom = p_custom;
}

Callable::Callable(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		// A custom object already being destroyed cannot be shared: the copy is null.
		if (p_callable.custom->ref_count.conditional_increment() != 0) {
			custom = p_callable.custom;
		}
		return;
	}
	method = p_callable.method;
	object = p_callable.object;
}

void Callable::_release_custom() {
	if (custom->ref_count.decrement() == 0) {
		memdelete(custom);
	}
}

Callable &Callable::operator=(const Callable &p_callable) {
	if (is_custom() && p_callable.is_custom() && custom == p_callable.custom) {
		return *this;
	}
	CallableCustom *previous = is_custom() ? custom : nullptr;
	if (p_callable.is_custom()) {
		method = StringName();
		object = 0;
		if (p_callable.custom->ref_count.conditional_increment() != 0) {
			custom = p_callable.custom;
		}
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}
	if (previous && previous->ref_count.decrement() == 0) {
		memdelete(previous);
	}
	return *this;
}

Callable::~Callable() {
	if (is_custom()) {
		_release_custom();
	}
}

static void set_instance_is_null(Variant &r_return_value, Callable::CallError &r_call_error) {
	r_return_value = Variant();
	r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
}

void Callable::callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
					 CallError &r_call_error) const {
	if (is_null()) {
		set_instance_is_null(r_return_value, r_call_error);
		return;
	}
	if (is_custom()) {
		if (!custom->is_valid()) {
			set_instance_is_null(r_return_value, r_call_error);
			return;
		}
		custom->call(p_arguments, p_argcount, r_return_value, r_call_error);
		return;
	}
	Object *target = ObjectDB::get_instance(ObjectID(object));
	if (target == nullptr) {
		set_instance_is_null(r_return_value, r_call_error);
		return;
	}
	Variant result = target->callp(method, p_arguments, p_argcount, r_call_error);
	r_return_value.move_assign(result);
}

Variant Callable::callv(const Array &p_arguments) const {
	const int count = p_arguments.size();
	Vector<const Variant *> pointers;
	pointers.resize(count);
	for (int i = 0; i < count; i++) {
		pointers.ptrw()[i] = &p_arguments[i];
	}
	Variant result;
	CallError error;
	callp(pointers.ptrw(), count, result, error);
	return result;
}

void Callable::call_deferredp(const Variant **p_arguments, int p_argcount) const {
	CallQueue *queue = MessageQueue::get_singleton();
	ERR_FAIL_NULL_MSG(queue, "No message queue to defer the call to.");
	queue->push_callablep(*this, p_arguments, p_argcount, true);
}

// Whatever the remote call returns converted as an integer is its Error. The
// caller also learns how the call of "rpc_id" itself went.
Error Callable::rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (is_custom()) {
		return custom->rpc(p_id, p_arguments, p_argcount, r_call_error);
	}
	Object *target = is_null() ? nullptr : ObjectDB::get_instance(ObjectID(object));
	if (target == nullptr) {
		r_call_error.error = CallError::CALL_ERROR_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		return ERR_UNCONFIGURED;
	}
	static const StringName rpc_id("rpc_id", true);
	const Variant peer(p_id);
	const Variant name(method);
	Vector<const Variant *> pointers;
	pointers.resize(int64_t(p_argcount) + 2);
	pointers.ptrw()[0] = &peer;
	pointers.ptrw()[1] = &name;
	for (int i = 0; i < p_argcount; i++) {
		pointers.ptrw()[i + 2] = p_arguments[i];
	}
	CallError inner;
	const Variant result = target->callp(rpc_id, pointers.ptrw(), p_argcount + 2, inner);
	r_call_error = inner;
	return Error(int64_t(result));
}

bool Callable::is_valid() const {
	if (is_custom()) {
		return custom->is_valid();
	}
	Object *target = get_object();
	return target != nullptr && target->has_method(method);
}

int Callable::get_argument_count() const {
	if (is_custom()) {
		bool valid = false;
		return custom->get_argument_count(valid);
	}
	return is_valid() ? get_object()->get_method_argument_count(method) : 0;
}

int Callable::get_bound_arguments_count() const {
	return is_custom() ? custom->get_bound_arguments_count() : 0;
}

int Callable::get_unbound_arguments_count() const {
	return is_custom() ? custom->get_unbound_arguments_count() : 0;
}

void Callable::get_bound_arguments_ref(Vector<Variant> &r_arguments) const {
	if (is_custom()) {
		custom->get_bound_arguments(r_arguments);
	} else {
		r_arguments.clear();
	}
}

Array Callable::get_bound_arguments() const {
	Vector<Variant> values;
	get_bound_arguments_ref(values);
	Array result;
	for (const Variant &value : values) {
		result.push_back(value);
	}
	return result;
}

Callable Callable::get_base_callable() const {
	if (is_custom()) {
		const Callable *base = custom->get_base_callable();
		if (base != nullptr) {
			return *base;
		}
	}
	return *this;
}

Object *Callable::get_object() const {
	const ObjectID id = get_object_id();
	return id.is_null() ? nullptr : ObjectDB::get_instance(id);
}

ObjectID Callable::get_object_id() const {
	return is_custom() ? custom->get_object() : ObjectID(object);
}

StringName Callable::get_method() const {
	return is_custom() ? custom->get_method() : method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr,
						vformat("Can't get custom on non-CallableCustom \"%s\".", String(*this)));
	return custom;
}

uint32_t Callable::hash() const {
	if (is_custom()) {
		return custom->hash();
	}
	return hash_fmix32(hash_murmur3_one_64(object, method.hash()));
}

bool Callable::operator==(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return false;
	}
	if (!custom_a) {
		return object == p_callable.object && method == p_callable.method;
	}
	if (custom == p_callable.custom) {
		return true;
	}
	const CallableCustom::CompareEqualFunc equal = custom->get_equal_function();
	if (equal != p_callable.custom->get_equal_function()) {
		return false;
	}
	return equal(custom, p_callable.custom);
}

Callable::operator String() const {
	if (is_custom()) {
		return custom->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *base = get_object();
	if (base == nullptr) {
		return "null::" + String(method);
	}
	return base->get_class() + "::" + String(method);
}

// The address of a name's interned entry, which orders names within one run.
static uintptr_t name_entry_address(const StringName &p_name) {
	uintptr_t address = 0;
	static_assert(sizeof(StringName) == sizeof(uintptr_t));
	memcpy(&address, static_cast<const void *>(&p_name), sizeof(address));
	return address;
}

bool Callable::operator<(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return custom_b;
	}
	if (!custom_a) {
		if (object != p_callable.object) {
			return object < p_callable.object;
		}
		return name_entry_address(method) < name_entry_address(p_callable.method);
	}
	if (custom == p_callable.custom) {
		return false;
	}
	const CallableCustom::CompareLessFunc less = custom->get_less_function();
	const CallableCustom::CompareLessFunc other_less = p_callable.custom->get_less_function();
	if (less == other_less) {
		return less(custom, p_callable.custom);
	}
	return reinterpret_cast<uintptr_t>(less) < reinterpret_cast<uintptr_t>(other_less);
}

Callable Callable::create(const Variant &p_variant, const StringName &p_method) {
	ERR_FAIL_COND_V_MSG(p_method == StringName(), Callable(),
						"Method argument to Callable::create method must be a non-empty string.");
	switch (p_variant.get_type()) {
		case Variant::NIL:
			return Callable(ObjectID(), p_method);
		case Variant::OBJECT:
			return Callable(VariantInternal::get_object(p_variant).id, p_method);
		default:
			return Callable(memnew(VariantCallable(p_variant, p_method)));
	}
}

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), vformat("Can't get method on CallableCustom \"%s\".", get_as_text()));
}

void CallableCustom::get_bound_arguments(Vector<Variant> &r_arguments) const {
	r_arguments.clear();
}

bool CallableCustom::is_valid() const {
	const ObjectID id = get_object();
	return id.is_valid() && ObjectDB::get_instance(id) != nullptr;
}

Error CallableCustom::rpc(int, const Variant **, int, Callable::CallError &r_call_error) const {
	r_call_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
	return ERR_UNCONFIGURED;
}

int CallableCustom::get_argument_count(bool &r_is_valid) const {
	r_is_valid = false;
	return 0;
}

void CallableCustomMethodPointerBase::setup(const void *p_data, uint32_t p_size) {
	comp_ptr = static_cast<const uint32_t *>(p_data);
	comp_size = p_size / 4;
	uint32_t hash = HASH_MURMUR3_SEED;
	for (uint32_t i = 0; i < comp_size; i++) {
		hash = hash_murmur3_one_32(comp_ptr[i], hash);
	}
	cached_hash = hash;
}

bool CallableCustomMethodPointerBase::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomMethodPointerBase *a = static_cast<const CallableCustomMethodPointerBase *>(p_a);
	const CallableCustomMethodPointerBase *b = static_cast<const CallableCustomMethodPointerBase *>(p_b);
	return a->comp_size == b->comp_size && memcmp(a->comp_ptr, b->comp_ptr, size_t(a->comp_size) * 4) == 0;
}

bool CallableCustomMethodPointerBase::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomMethodPointerBase *a = static_cast<const CallableCustomMethodPointerBase *>(p_a);
	const CallableCustomMethodPointerBase *b = static_cast<const CallableCustomMethodPointerBase *>(p_b);
	if (a->comp_size != b->comp_size) {
		return a->comp_size < b->comp_size;
	}
	return memcmp(a->comp_ptr, b->comp_ptr, size_t(a->comp_size) * 4) < 0;
}
