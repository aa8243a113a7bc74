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

void ClassDB::bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name,
									int64_t p_constant, bool p_is_bitfield) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	type->zvtype->bind_integer_constant(p_enum, p_name, p_constant, p_is_bitfield);
}

void ClassDB::get_integer_constant_list(const StringName &p_class, List<String> *p_constants, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	for (const KeyValue<StringName, int64_t> &E : type->zvtype->get_constant_map(p_no_inheritance)) {
		p_constants->push_back(E.key);
	}
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	const int64_t *value = type ? type->zvtype->get_constant_map(false).getptr(p_name) : nullptr;
	if (p_success) {
		*p_success = value != nullptr;
	}
	return value ? *value : 0;
}

bool ClassDB::has_integer_constant(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	return type && type->zvtype->get_constant_map(p_no_inheritance).has(p_name);
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
											  bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, StringName());
	for (const KeyValue<StringName, ZVType::EnumInfo *> &E : type->zvtype->get_enum_map(p_no_inheritance)) {
		if (E.value->values.has(p_name)) {
			return E.key;
		}
	}
	return StringName();
}

void ClassDB::get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	for (const KeyValue<StringName, ZVType::EnumInfo *> &E : type->zvtype->get_enum_map(p_no_inheritance)) {
		p_enums->push_back(E.key);
	}
}

void ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants,
								 bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	ZVType::EnumInfo *const *info = type->zvtype->get_enum_map(p_no_inheritance).getptr(p_enum);
	ERR_FAIL_NULL(info);
	for (const KeyValue<StringName, int64_t> &E : (*info)->values) {
		p_constants->push_back(E.key);
	}
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	return type->zvtype->get_enum_map(p_no_inheritance).has(p_name);
}

bool ClassDB::is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_V(type, false);
	ZVType::EnumInfo *const *info = type->zvtype->get_enum_map(p_no_inheritance).getptr(p_name);
	return info && (*info)->is_bitfield;
}
