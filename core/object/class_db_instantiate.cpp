#include "core/object/class_db.h"

#include "core/object/ref_counted.h"

bool ClassDB::_is_instantiable(const ClassInfo *p_info) {
	return p_info->exposed && !p_info->disabled && p_info->creation_func != nullptr;
}

// The record instantiation uses: the class's own, or the class standing in for
// an old name when the name's own record cannot be instantiated.
ClassDB::ClassInfo *ClassDB::_find_instantiable(const StringName &p_class) {
	ClassInfo *info = classes.getptr(p_class);
	if (info == nullptr || !_is_instantiable(info)) {
		const StringName *fallback = compat_classes.getptr(p_class);
		if (fallback) {
			info = classes.getptr(*fallback);
		}
	}
	return info;
}

bool ClassDB::can_instantiate(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, false, vformat("Cannot get class '%s'.", String(p_class)));
	return _is_instantiable(info);
}

Object *ClassDB::instantiate(const StringName &p_class) {
	return _instantiate_internal(p_class, true, false);
}

Object *ClassDB::_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize,
									   bool p_take_first_reference) {
	Object *(*creation_func)(bool) = nullptr;
	{
		Locker::Lock read_lock(Locker::STATE_READ);
		const ClassInfo *info = _find_instantiable(p_class);
		const String name = p_class;
		ERR_FAIL_NULL_V_MSG(info, nullptr, vformat("Cannot get class '%s'.", name));
		ERR_FAIL_COND_V_MSG(info->disabled, nullptr, vformat("Class '%s' is disabled.", name));
		ERR_FAIL_COND_V_MSG(!info->exposed, nullptr, vformat("Class '%s' isn't exposed.", name));
		ERR_FAIL_NULL_V_MSG(info->creation_func, nullptr,
							vformat("Class '%s' or its base class cannot be instantiated.", name));
		creation_func = info->creation_func;
	}
	Object *object = creation_func(p_notify_postinitialize);
	if (object && p_take_first_reference && object->is_ref_counted()) {
		static_cast<RefCounted *>(object)->init_ref();
	}
	return object;
}

bool ClassDB::is_abstract(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, false, vformat("Cannot get class '%s'.", String(p_class)));
	return info->creation_func == nullptr;
}

bool ClassDB::is_virtual(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, false, vformat("Cannot get class '%s'.", String(p_class)));
	return _is_instantiable(info) && info->is_virtual;
}
