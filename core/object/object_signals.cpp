#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"

#include <functional>

namespace object_signals_local {

// Holds the signal locks of both ends of a connection for a scope: taken in
// ascending address order, once when they are the same, absent ones skipped,
// released in reverse order.
class SignalLockPair {
	const Mutex *first = nullptr;
	const Mutex *second = nullptr;

public:
	SignalLockPair(const Mutex *p_a, const Mutex *p_b) {
		if (p_a == p_b) {
			p_b = nullptr;
		}
		if (p_a == nullptr) {
			p_a = p_b;
			p_b = nullptr;
		}
		if (p_b != nullptr && std::less<const Mutex *>()(p_b, p_a)) {
			first = p_b;
			second = p_a;
		} else {
			first = p_a;
			second = p_b;
		}
		if (first) {
			first->lock();
		}
		if (second) {
			second->lock();
		}
	}
	~SignalLockPair() {
		if (second) {
			second->unlock();
		}
		if (first) {
			first->unlock();
		}
	}
	SignalLockPair(const SignalLockPair &) = delete;
	SignalLockPair &operator=(const SignalLockPair &) = delete;
};

} // namespace object_signals_local

using namespace object_signals_local;

Object::Connection::operator Variant() const {
	Dictionary d;
	d["signal"] = signal;
	d["callable"] = callable;
	d["flags"] = int64_t(flags);
	return d;
}

bool Object::_is_class_signal(const StringName &p_signal) const {
	const ZVType *type = get_zvtype();
	ClassDB::Locker::Lock read_lock(ClassDB::Locker::STATE_READ);
	return type && type->get_signal_map(false).has(p_signal);
}

bool Object::_is_script_signal(const StringName &p_signal) const {
	if (script_instance == nullptr) {
		return false;
	}
	const Ref<Script> attached = script_instance->get_script();
	return attached.is_valid() && attached->has_script_signal(p_signal);
}

Error Object::connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), ERR_INVALID_PARAMETER,
						vformat("Cannot connect to '%s': the provided callable is null.", String(p_signal)));
	Object *target_object = p_callable.get_object();
	SignalLockPair locks(signal_lock, target_object ? target_object->signal_lock : nullptr);
	if (p_callable.is_standard()) {
		ERR_FAIL_NULL_V_MSG(target_object, ERR_INVALID_PARAMETER,
							vformat("Cannot connect to '%s' to callable '%s': the callable object is null.",
									String(p_signal), String(p_callable)));
	} else {
		ERR_FAIL_COND_V_MSG(!p_callable.is_valid(), ERR_INVALID_PARAMETER,
							vformat("Cannot connect to '%s': the provided callable is not valid: '%s'.",
									String(p_signal), String(p_callable)));
	}
	SignalData *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		const bool signal_is_valid = _is_class_signal(p_signal) || _is_script_signal(p_signal);
		ERR_FAIL_COND_V_MSG(
				!signal_is_valid, ERR_INVALID_PARAMETER,
				vformat("In Object of type '%s': Attempt to connect nonexistent signal '%s' to callable '%s'.",
						String(get_zvtypev()->get_name()), String(p_signal), String(p_callable)));
		s = &signal_map.insert(p_signal, SignalData())->value;
	}
	const Callable base = p_callable.get_base_callable();
	if (SignalData::Slot *existing = s->slot_map.getptr(base)) {
		if (p_flags & CONNECT_REFERENCE_COUNTED) {
			existing->ref_count++;
			return OK;
		}
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER,
					   vformat("Signal '%s' is already connected to given callable '%s' in that object.",
							   String(p_signal), String(p_callable)));
	}
	SignalData::Slot slot;
	slot.conn.signal = ::Signal(this, p_signal);
	slot.conn.callable = p_callable;
	slot.conn.flags = p_flags;
	slot.ref_count = (p_flags & CONNECT_REFERENCE_COUNTED) ? 1 : 0;
	if (target_object) {
		slot.incoming_entry = target_object->incoming_connections.push_back(slot.conn);
	}
	s->slot_map.insert(base, slot);
	return OK;
}

void Object::disconnect(const StringName &p_signal, const Callable &p_callable) {
	_disconnect(p_signal, p_callable, false);
}

bool Object::_disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false,
						vformat("Cannot disconnect from '%s': the provided callable is null.", String(p_signal)));
	Object *target_object = p_callable.get_object();
	SignalLockPair locks(signal_lock, target_object ? target_object->signal_lock : nullptr);
	SignalData *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		const bool signal_is_valid = _is_class_signal(p_signal);
		ERR_FAIL_COND_V_MSG(
				signal_is_valid, false,
				vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.",
						to_string(), String(p_signal), String(p_callable)));
	}
	ERR_FAIL_NULL_V_MSG(s, false,
						vformat("Disconnecting nonexistent signal '%s' in '%s'.", String(p_signal), to_string()));
	const Callable base = p_callable.get_base_callable();
	SignalData::Slot *slot = s->slot_map.getptr(base);
	ERR_FAIL_COND_V_MSG(
			slot == nullptr, false,
			vformat("Attempt to disconnect a nonexistent connection from '%s'. Signal: '%s', callable: '%s'.",
					to_string(), String(p_signal), String(p_callable)));
	if (!p_force) {
		slot->ref_count--;
		if (slot->ref_count > 0) {
			return false;
		}
	}
	if (target_object && slot->incoming_entry) {
		target_object->incoming_connections.erase(slot->incoming_entry);
	}
	s->slot_map.erase(base);
	if (s->slot_map.is_empty() && _is_class_signal(p_signal)) {
		signal_map.erase(p_signal);
	}
	return true;
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	ERR_FAIL_COND_V_MSG(
			p_callable.is_null(), false,
			vformat("Cannot determine if connected to '%s': the provided callable is null.", String(p_signal)));
	SignalLockGuard guard(signal_lock);
	const SignalData *s = signal_map.getptr(p_signal);
	if (s) {
		return s->slot_map.has(p_callable.get_base_callable());
	}
	if (_is_class_signal(p_signal)) {
		return false;
	}
	ERR_FAIL_V_MSG(false, vformat("Nonexistent signal: '%s'.", String(p_signal)));
}

bool Object::has_connections(const StringName &p_signal) const {
	SignalLockGuard guard(signal_lock);
	const SignalData *s = signal_map.getptr(p_signal);
	if (s) {
		return !s->slot_map.is_empty();
	}
	if (_is_class_signal(p_signal)) {
		return false;
	}
	ERR_FAIL_V_MSG(false, vformat("Nonexistent signal: '%s'.", String(p_signal)));
}

void Object::list_outgoing_connections(List<Connection> *p_connections) const {
	SignalLockGuard guard(signal_lock);
	for (const KeyValue<StringName, SignalData> &E : signal_map) {
		for (const KeyValue<Callable, SignalData::Slot> &slot : E.value.slot_map) {
			p_connections->push_back(slot.value.conn);
		}
	}
}

void Object::get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const {
	SignalLockGuard guard(signal_lock);
	const SignalData *s = signal_map.getptr(p_signal);
	if (s == nullptr) {
		return;
	}
	for (const KeyValue<Callable, SignalData::Slot> &slot : s->slot_map) {
		p_connections->push_back(slot.value.conn);
	}
}

void Object::list_incoming_connections(List<Connection> *p_connections) const {
	SignalLockGuard guard(signal_lock);
	for (const Connection &connection : incoming_connections) {
		p_connections->push_back(connection);
	}
}

// An empty Array typed to Dictionary, filled with the dictionary forms.
static Array connections_to_array(const List<Object::Connection> &p_connections) {
	Array result;
	result.set_typed(Variant::DICTIONARY, StringName());
	for (const Object::Connection &connection : p_connections) {
		result.push_back(connection);
	}
	return result;
}

TypedArray<Dictionary> Object::_get_signal_connection_list(const StringName &p_signal) const {
	List<Connection> connections;
	get_signal_connection_list(p_signal, &connections);
	return TypedArray<Dictionary>(connections_to_array(connections));
}

TypedArray<Dictionary> Object::_get_incoming_connections() const {
	List<Connection> connections;
	list_incoming_connections(&connections);
	return TypedArray<Dictionary>(connections_to_array(connections));
}

// Outgoing connections first: each mirror record leaves its target under both
// locks. Then each incoming connection is removed at its emitter, found by
// identifier; a record whose emitter is gone or refuses is dropped here.
void Object::_disconnect_all_signals() {
	for (KeyValue<StringName, SignalData> &E : signal_map) {
		for (KeyValue<Callable, SignalData::Slot> &slot : E.value.slot_map) {
			Object *target = slot.value.conn.callable.get_object();
			if (target == nullptr || slot.value.incoming_entry == nullptr) {
				continue;
			}
			SignalLockPair locks(signal_lock, target->signal_lock);
			target->incoming_connections.erase(slot.value.incoming_entry);
		}
	}
	{
		SignalLockGuard guard(signal_lock);
		signal_map.clear();
	}
	while (true) {
		Connection connection;
		const List<Connection>::Element *front = nullptr;
		{
			SignalLockGuard guard(signal_lock);
			front = incoming_connections.front();
			if (front == nullptr) {
				break;
			}
			connection = front->get();
		}
		Object *emitter = connection.signal.get_object();
		if (emitter) {
			emitter->_disconnect(connection.signal.get_name(), connection.callable, true);
		}
		// Whatever the emitter did, the record must go for the loop to end.
		SignalLockGuard guard(signal_lock);
		List<Connection>::Element *still = incoming_connections.front();
		if (still == front && still->get() == connection) {
			incoming_connections.erase(still);
		}
	}
}

namespace object_signals_local {

// The callables and flags of one emission, copied under the lock. Up to five
// live inside the emission's frame; more take two allocations.
class EmissionSnapshot {
	static constexpr uint32_t LOCAL_COUNT = 5;

	Callable local_callables[LOCAL_COUNT];
	uint32_t local_flags[LOCAL_COUNT] = {};
	Callable *callables = local_callables;
	uint32_t *flags = local_flags;
	uint32_t count = 0;

public:
	template <typename TMap>
	void fill(const TMap &p_slot_map) {
		const uint32_t needed = p_slot_map.size();
		if (needed > LOCAL_COUNT) {
			callables = memnew_arr(Callable, needed);
			flags = memnew_arr(uint32_t, needed);
			if (callables == nullptr || flags == nullptr) {
				return;
			}
		}
		for (const auto &slot : p_slot_map) {
			callables[count] = slot.value.conn.callable;
			flags[count] = slot.value.conn.flags;
			count++;
		}
	}
	uint32_t size() const { return count; }
	const Callable &callable(uint32_t p_index) const { return callables[p_index]; }
	uint32_t flag(uint32_t p_index) const { return flags[p_index]; }

	EmissionSnapshot() {}
	~EmissionSnapshot() {
		if (callables != local_callables && callables != nullptr) {
			memdelete_arr(callables);
		}
		if (flags != local_flags && flags != nullptr) {
			memdelete_arr(flags);
		}
	}
	EmissionSnapshot(const EmissionSnapshot &) = delete;
	EmissionSnapshot &operator=(const EmissionSnapshot &) = delete;
};

// The arguments of a call with the emitter inserted before the trailing
// arguments that the callable drops; unchanged when there are fewer given
// arguments than dropped ones.
void insert_source(const Variant **p_args, int p_argcount, int p_unbound, const Variant *p_source,
				   LocalVector<const Variant *> &r_args) {
	const int kept = p_argcount - p_unbound;
	r_args.clear();
	for (int i = 0; i < p_argcount; i++) {
		if (i == kept) {
			r_args.push_back(p_source);
		}
		r_args.push_back(p_args[i]);
	}
	if (kept == p_argcount) {
		r_args.push_back(p_source);
	}
}

} // namespace object_signals_local

// A failed call of a method that is missing on an object whose class the class
// database does not know is not reported: such objects answer only what they
// implement themselves.
static bool is_silent_call_failure(const Callable &p_callable, const Callable::CallError &p_error) {
	if (p_error.error != Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND) {
		return false;
	}
	const Object *target = p_callable.get_object();
	if (target == nullptr) {
		return false;
	}
	const ZVType *type = target->get_zvtypev();
	return type == nullptr || !ClassDB::class_exists(type->get_name());
}

Error Object::emit_signalp(const StringName &p_signal, const Variant **p_args, int p_argcount) {
	if (__atomic_load_n(&signals_blocked, __ATOMIC_RELAXED)) {
		return ERR_CANT_ACQUIRE_RESOURCE;
	}
	// Copies: a handler may free this object, which must not be touched then.
	const StringName signal = p_signal;
	const ObjectID self_id = get_instance_id();
	EmissionSnapshot snapshot;
	{
		SignalLockGuard guard(signal_lock);
		const SignalData *s = signal_map.getptr(signal);
		if (s == nullptr) {
			return ERR_UNAVAILABLE;
		}
		snapshot.fill(s->slot_map);
	}
	for (uint32_t i = 0; i < snapshot.size(); i++) {
		if (snapshot.flag(i) & CONNECT_ONE_SHOT) {
			_disconnect(signal, snapshot.callable(i), false);
		}
	}
	RefCounted *self_ref = is_ref_counted() ? static_cast<RefCounted *>(this) : nullptr;
	const bool took_reference = self_ref && self_ref->reference();
	Error result = OK;
	{
		// Made on first need: wrapping a never-referenced RefCounted adopts its count.
		Variant source;
		LocalVector<const Variant *> extended;
		bool alive = true;
		for (uint32_t i = 0; i < snapshot.size(); i++) {
			const Callable &callable = snapshot.callable(i);
			const uint32_t flags = snapshot.flag(i);
			if (!callable.is_valid()) {
				continue;
			}
			const Variant **args = p_args;
			int argcount = p_argcount;
			const int unbound = callable.get_unbound_arguments_count();
			if ((flags & CONNECT_APPEND_SOURCE_OBJECT) && p_argcount >= unbound) {
				if (source.get_type() == Variant::NIL && alive) {
					source = Variant(this);
				}
				insert_source(p_args, p_argcount, unbound, &source, extended);
				args = extended.ptr();
				argcount = p_argcount + 1;
			}
			if (flags & CONNECT_DEFERRED) {
				callable.call_deferredp(args, argcount);
				continue;
			}
			if (alive) {
				__atomic_fetch_add(&emitting_signal, 1, __ATOMIC_RELAXED);
			}
			Variant ret;
			Callable::CallError call_error;
			callable.callp(args, argcount, ret, call_error);
			alive = alive && ObjectDB::get_instance(self_id) == this;
			if (alive) {
				__atomic_fetch_sub(&emitting_signal, 1, __ATOMIC_RELAXED);
			}
			if (call_error.error != Callable::CallError::CALL_OK && !is_silent_call_failure(callable, call_error)) {
				ERR_PRINT(vformat("Error calling from signal '%s' to callable: %s.", String(signal),
								  Variant::get_callable_error_text(callable, args, argcount, call_error)));
				result = ERR_METHOD_NOT_FOUND;
			}
		}
	}
	if (took_reference && self_ref->unreference()) {
		memdelete(self_ref);
	}
	return result;
}

Error Object::_emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		ERR_FAIL_V(Error::ERR_INVALID_PARAMETER);
	}
	const Variant::Type name_type = p_args[0]->get_type();
	if (name_type != Variant::STRING_NAME && name_type != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		ERR_FAIL_V(Error::ERR_INVALID_PARAMETER);
	}
	r_error.error = Callable::CallError::CALL_OK;
	const StringName signal = p_args[0]->operator StringName();
	return emit_signalp(signal, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1);
}
