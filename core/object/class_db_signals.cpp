#include "core/object/class_db.h"

void ClassDB::add_signal(const StringName &p_class, const MethodInfo &p_signal) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(info, vformat("Cannot get class \"%s\".", String(p_class)));
	info->zvtype->add_signal(p_signal);
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal, bool) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	return info && info->zvtype->get_signal_map(false).has(p_signal);
}

void ClassDB::get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(info, vformat("Cannot get class \"%s\".", String(p_class)));
	for (const KeyValue<StringName, const MethodInfo *> &E : info->zvtype->get_signal_map(p_no_inheritance)) {
		p_signals->push_back(*E.value);
	}
}

bool ClassDB::get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	if (info == nullptr) {
		return false;
	}
	const MethodInfo *const *signal = info->zvtype->get_signal_map(false).getptr(p_signal);
	if (signal == nullptr) {
		return false;
	}
	*r_signal = **signal;
	return true;
}
