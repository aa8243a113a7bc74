#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

void Object::add_user_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND_MSG(p_signal.name.is_empty(), "Signal name cannot be empty.");
	ERR_FAIL_COND_MSG(
			_is_class_signal(p_signal.name),
			vformat("User signal's name conflicts with a built-in signal of '%s'.", String(get_zvtypev()->get_name())));
	SignalLockGuard guard(signal_lock);
	ERR_FAIL_COND_MSG(signal_map.has(p_signal.name),
					  vformat("Trying to add already existing signal '%s'.", p_signal.name));
	SignalData s;
	s.user_info = p_signal;
	signal_map.insert(p_signal.name, s);
}

namespace object_user_signals_local {

// An argument description from a dictionary with "name" and "type"; anything
// else describes an unnamed argument of type 0.
PropertyInfo argument_from(const Variant &p_value) {
	PropertyInfo info;
	if (p_value.get_type() != Variant::DICTIONARY) {
		return info;
	}
	const Dictionary d = p_value;
	info.name = d.has("name") ? d["name"].operator String() : String();
	if (d.has("type")) {
		const Variant type = d["type"];
		const int64_t number =
				type.get_type() == Variant::STRING ? type.operator String().to_int() : type.operator int64_t();
		info.type = Variant::Type(number);
	}
	return info;
}

} // namespace object_user_signals_local

using object_user_signals_local::argument_from;

void Object::_add_user_signal(const String &p_name, const Array &p_args) {
	SignalLockGuard guard(signal_lock);
	MethodInfo info(p_name);
	for (int i = 0; i < p_args.size(); i++) {
		info.arguments.push_back(argument_from(p_args[i]));
	}
	add_user_signal(info);
	SignalData *s = signal_map.getptr(StringName(p_name));
	if (s) {
		s->removable = true;
	}
}

void Object::_remove_user_signal(const StringName &p_signal) {
	HashMap<Callable, SignalData::Slot> slots;
	{
		SignalLockGuard guard(signal_lock);
		SignalData *s = signal_map.getptr(p_signal);
		ERR_FAIL_NULL_MSG(s, "Provided signal does not exist.");
		ERR_FAIL_COND_MSG(!s->removable, "Signal is not removable (not added with add_user_signal).");
		slots = s->slot_map;
		signal_map.erase(p_signal);
	}
	for (const KeyValue<Callable, SignalData::Slot> &E : slots) {
		Object *target = E.key.get_object();
		if (target && E.value.incoming_entry) {
			SignalLockGuard target_guard(target->signal_lock);
			target->incoming_connections.erase(E.value.incoming_entry);
		}
	}
}

bool Object::has_user_signal(const StringName &p_signal) const {
	SignalLockGuard guard(signal_lock);
	const SignalData *s = signal_map.getptr(p_signal);
	return s && !s->user_info.name.is_empty();
}

bool Object::has_signal(const StringName &p_signal) const {
	return _is_script_signal(p_signal) || _is_class_signal(p_signal) || has_user_signal(p_signal);
}

void Object::get_signal_list(List<MethodInfo> *p_signals) const {
	SignalLockGuard guard(signal_lock);
	if (script_instance) {
		const Ref<Script> attached = script_instance->get_script();
		if (attached.is_valid()) {
			attached->get_script_signal_list(p_signals);
		}
	}
	const ZVType *type = get_zvtypev();
	if (type) {
		ClassDB::Locker::Lock read_lock(ClassDB::Locker::STATE_READ);
		for (const KeyValue<StringName, const MethodInfo *> &E : type->get_signal_map(false)) {
			p_signals->push_back(*E.value);
		}
	}
	for (const KeyValue<StringName, SignalData> &E : signal_map) {
		if (!E.value.user_info.name.is_empty()) {
			p_signals->push_back(E.value.user_info);
		}
	}
}
