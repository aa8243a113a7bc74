#include "core/variant/callable_bind.h"

#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"

namespace {

// A list of argument pointers: on the stack for the usual short lists.
class ArgumentList {
	static constexpr int INLINE_COUNT = 16;
	const Variant *inline_pointers[INLINE_COUNT];
	LocalVector<const Variant *> heap_pointers;
	const Variant **pointers = inline_pointers;

public:
	const Variant **ptr() { return pointers; }

	// The caller's arguments followed by the bound ones; nothing is copied.
	ArgumentList(const Variant **p_arguments, int p_argcount, const Vector<Variant> &p_bound) {
		const int total = p_argcount + int(p_bound.size());
		if (total > INLINE_COUNT) {
			heap_pointers.resize(uint32_t(total));
			pointers = heap_pointers.ptr();
		}
		for (int i = 0; i < p_argcount; i++) {
			pointers[i] = p_arguments[i];
		}
		for (int i = 0; i < int(p_bound.size()); i++) {
			pointers[p_argcount + i] = &p_bound[i];
		}
	}
	ArgumentList(const ArgumentList &) = delete;
	ArgumentList &operator=(const ArgumentList &) = delete;
};

// The wrapped callable's own argument count: a standard one asks its live object.
int wrapped_argument_count(const Callable &p_callable, bool &r_is_valid) {
	if (p_callable.is_custom()) {
		return p_callable.get_custom()->get_argument_count(r_is_valid);
	}
	r_is_valid = p_callable.is_valid();
	return r_is_valid ? p_callable.get_object()->get_method_argument_count(p_callable.get_method()) : 0;
}

const Callable *wrapped_base(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		const Callable *base = p_callable.get_custom()->get_base_callable();
		if (base != nullptr) {
			return base;
		}
	}
	return &p_callable;
}

ObjectID wrapped_object(const Callable &p_callable) {
	if (p_callable.is_null()) {
		return ObjectID();
	}
	return p_callable.get_object_id();
}

void set_too_few_arguments(Callable::CallError &r_call_error, int p_expected) {
	r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
	r_call_error.argument = 0;
	r_call_error.expected = p_expected;
}

} // namespace

Callable Callable::bindp(const Variant **p_arguments, int p_argcount) const {
	Vector<Variant> values;
	values.resize(p_argcount);
	for (int i = 0; i < p_argcount; i++) {
		values.ptrw()[i] = *p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, values)));
}

Callable Callable::bindv(const Array &p_arguments) const {
	if (p_arguments.is_empty()) {
		return *this;
	}
	Vector<Variant> values;
	values.resize(p_arguments.size());
	for (int i = 0; i < p_arguments.size(); i++) {
		values.ptrw()[i] = p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, values)));
}

Callable Callable::unbind(int p_argcount) const {
	ERR_FAIL_COND_V_MSG(p_argcount <= 0, Callable(*this), "Amount of unbind() arguments must be 1 or greater.");
	return Callable(memnew(CallableCustomUnbind(*this, p_argcount)));
}

CallableCustomBind::CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds)
	: target(p_callable), bound_args(p_binds) {}

bool CallableCustomBind::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	return a->target == b->target && a->bound_args.size() == b->bound_args.size();
}

bool CallableCustomBind::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	if (a->target < b->target) {
		return true;
	}
	if (b->target < a->target) {
		return false;
	}
	return a->bound_args.size() < b->bound_args.size();
}

uint32_t CallableCustomBind::hash() const {
	return target.hash();
}

String CallableCustomBind::get_as_text() const {
	return String(target);
}

bool CallableCustomBind::is_valid() const {
	return target.is_valid();
}

StringName CallableCustomBind::get_method() const {
	return target.get_method();
}

ObjectID CallableCustomBind::get_object() const {
	return wrapped_object(target);
}

void CallableCustomBind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
							  Callable::CallError &r_call_error) const {
	ArgumentList list(p_arguments, p_argcount, bound_args);
	target.callp(list.ptr(), p_argcount + int(bound_args.size()), r_return_value, r_call_error);
}

Error CallableCustomBind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
							  Callable::CallError &r_call_error) const {
	ArgumentList list(p_arguments, p_argcount, bound_args);
	return target.rpcp(p_peer_id, list.ptr(), p_argcount + int(bound_args.size()), r_call_error);
}

const Callable *CallableCustomBind::get_base_callable() const {
	return wrapped_base(target);
}

int CallableCustomBind::get_argument_count(bool &r_is_valid) const {
	const int count = wrapped_argument_count(target, r_is_valid);
	return r_is_valid ? count - int(bound_args.size()) : 0;
}

int CallableCustomBind::get_bound_arguments_count() const {
	const int own = int(bound_args.size());
	return target.get_bound_arguments_count() + MAX(0, own - target.get_unbound_arguments_count());
}

// When this binding wraps an unbinding, the unbinding drops the last of these
// values, so what reaches the target is the first kept ones, then those bound further in.
void CallableCustomBind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	Vector<Variant> inner;
	target.get_bound_arguments_ref(inner);
	const int unbound = target.get_unbound_arguments_count();
	if (inner.is_empty() && unbound == 0) {
		r_arguments = bound_args;
		return;
	}
	const int kept = MAX(0, int(bound_args.size()) - unbound);
	Vector<Variant> result;
	result.resize(kept + inner.size());
	for (int i = 0; i < kept; i++) {
		result.ptrw()[i] = bound_args[i];
	}
	for (int i = 0; i < int(inner.size()); i++) {
		result.ptrw()[kept + i] = inner[i];
	}
	r_arguments = result;
}

int CallableCustomBind::get_unbound_arguments_count() const {
	return MAX(0, target.get_unbound_arguments_count() - int(bound_args.size()));
}

CallableCustomUnbind::CallableCustomUnbind(const Callable &p_callable, int p_drop_count)
	: target(p_callable), drop_count(p_drop_count) {}

bool CallableCustomUnbind::_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return a->target == b->target && a->drop_count == b->drop_count;
}

bool CallableCustomUnbind::_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	if (a->target < b->target) {
		return true;
	}
	if (b->target < a->target) {
		return false;
	}
	return a->drop_count < b->drop_count;
}

uint32_t CallableCustomUnbind::hash() const {
	return target.hash();
}

String CallableCustomUnbind::get_as_text() const {
	return String(target);
}

bool CallableCustomUnbind::is_valid() const {
	return target.is_valid();
}

StringName CallableCustomUnbind::get_method() const {
	return target.get_method();
}

ObjectID CallableCustomUnbind::get_object() const {
	return wrapped_object(target);
}

void CallableCustomUnbind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
								Callable::CallError &r_call_error) const {
	if (p_argcount < drop_count) {
		set_too_few_arguments(r_call_error, drop_count);
		return;
	}
	target.callp(p_arguments, p_argcount - drop_count, r_return_value, r_call_error);
}

Error CallableCustomUnbind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
								Callable::CallError &r_call_error) const {
	if (p_argcount < drop_count) {
		set_too_few_arguments(r_call_error, drop_count);
		return ERR_UNCONFIGURED;
	}
	return target.rpcp(p_peer_id, p_arguments, p_argcount - drop_count, r_call_error);
}

const Callable *CallableCustomUnbind::get_base_callable() const {
	return wrapped_base(target);
}

int CallableCustomUnbind::get_argument_count(bool &r_is_valid) const {
	const int count = wrapped_argument_count(target, r_is_valid);
	return r_is_valid ? count + drop_count : 0;
}

int CallableCustomUnbind::get_bound_arguments_count() const {
	return target.get_bound_arguments_count();
}

void CallableCustomUnbind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	target.get_bound_arguments_ref(r_arguments);
}

int CallableCustomUnbind::get_unbound_arguments_count() const {
	return drop_count + target.get_unbound_arguments_count();
}
