#include "core/object/class_db.h"

#include "core/extension/object_zvextension.h"
#include "core/object/ref_counted.h"

bool ClassDB::_is_instantiable(const ClassInfo *p_info) {
	const ObjectZVExtension *extension = p_info->zvextension;
	if (extension == nullptr) {
		return p_info->exposed && !p_info->disabled && p_info->creation_func != nullptr;
	}
	return (extension->legacy_unexposed_instantiable || p_info->exposed) && !p_info->disabled &&
		   p_info->creation_func != nullptr &&
		   (extension->create_instance3 || extension->create_instance2 || extension->create_instance);
}

Object *ClassDB::_instantiate_from_zvextension(const ObjectZVExtension *p_extension, bool p_notify_postinitialize,
											   bool p_take_first_reference) {
	if (!p_extension->create_instance3 && !p_extension->create_instance2) {
		return static_cast<Object *>(p_extension->create_instance(p_extension->class_userdata));
	}
	const bool prefer_third = p_take_first_reference ? p_extension->create_instance3 != nullptr
													 : p_extension->create_instance2 == nullptr;
	Object *object;
	if (prefer_third) {
		object = static_cast<Object *>(
				p_extension->create_instance3(p_extension->class_userdata, p_notify_postinitialize));
		if (object && !p_take_first_reference && object->is_ref_counted()) {
			static_cast<RefCounted *>(object)->restore_initial_reference();
		}
	} else {
		object = static_cast<Object *>(
				p_extension->create_instance2(p_extension->class_userdata, p_notify_postinitialize));
		if (object && p_take_first_reference && object->is_ref_counted()) {
			static_cast<RefCounted *>(object)->init_ref();
		}
	}
	return object;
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
	const ObjectZVExtension *extension = nullptr;
	{
		Locker::Lock read_lock(Locker::STATE_READ);
		const ClassInfo *info = _find_instantiable(p_class);
		const String name = p_class;
		ERR_FAIL_NULL_V_MSG(info, nullptr, vformat("Cannot get class '%s'.", name));
		ERR_FAIL_COND_V_MSG(info->disabled, nullptr, vformat("Class '%s' is disabled.", name));
		ERR_FAIL_COND_V_MSG(!info->exposed && !(info->zvextension && info->zvextension->legacy_unexposed_instantiable),
							nullptr, vformat("Class '%s' isn't exposed.", name));
		ERR_FAIL_NULL_V_MSG(info->creation_func, nullptr,
							vformat("Class '%s' or its base class cannot be instantiated.", name));
		creation_func = info->creation_func;
		extension = info->zvextension;
	}
	if (extension) {
		return _instantiate_from_zvextension(extension, p_notify_postinitialize, p_take_first_reference);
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
