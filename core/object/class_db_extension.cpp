// Classes that extension libraries register: they join the class database like
// native classes, but their objects are made through the library's callbacks.

#include "core/extension/object_zvextension.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/os/mutex.h"

void ClassDB::register_extension_class(ObjectZVExtension *p_extension) {
	MutexLock global_guard(get_global_lock());
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ERR_FAIL_COND_MSG(classes.has(p_extension->class_name),
					  vformat("Class already registered: '%s'.", String(p_extension->class_name)));
	ERR_FAIL_COND_MSG(
			!classes.has(p_extension->parent_class_name),
			vformat("Parent class name for extension class not found: '%s'.", String(p_extension->parent_class_name)));
	ClassInfo *parent = classes.getptr(p_extension->parent_class_name);
	ClassInfo info;
	info.api = p_extension->editor_class ? API_EDITOR_EXTENSION : API_EXTENSION;
	info.zvextension = p_extension;
	info.is_virtual = p_extension->is_virtual;
	info.exposed = p_extension->is_exposed;
	info.reloadable = p_extension->reloadable;
	info.zvtype = p_extension->zvtype;
	info.inherits_ptr = parent;
	info.class_ptr = parent->class_ptr;
	if (!p_extension->is_abstract) {
		ClassInfo *concrete_ancestor = parent;
		while (concrete_ancestor->creation_func == nullptr && concrete_ancestor->inherits_ptr != nullptr &&
			   concrete_ancestor->zvextension != nullptr) {
			concrete_ancestor = concrete_ancestor->inherits_ptr;
		}
		ERR_FAIL_NULL_MSG(concrete_ancestor->creation_func,
						  vformat("Extension class '%s' cannot extend native abstract class '%s'.",
								  String(p_extension->class_name), String(concrete_ancestor->zvtype->get_name())));
		info.creation_func = concrete_ancestor->creation_func;
	}
	if (p_extension->is_exposed) {
		for (ClassInfo *ancestor = parent; ancestor != nullptr && !ancestor->exposed;
			 ancestor = ancestor->inherits_ptr) {
			ancestor->exposed = true;
		}
	}
	classes.insert(p_extension->class_name, info);
}

void ClassDB::unregister_extension_class(const StringName &p_class) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(info, vformat("Class '%s' does not exist.", String(p_class)));
	_delete_binds(*info);
	classes.erase(p_class);
	default_values.erase(p_class);
	default_values_cached.erase(p_class);
}

void ClassDB::_bind_method_custom(const StringName &p_class, MethodBind *p_method) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	if (type == nullptr) {
		const String name = p_method->get_name();
		memdelete(p_method);
		ERR_FAIL_MSG(vformat("Couldn't bind custom method '%s' for instance '%s'.", name, String(p_class)));
	}
	if (type->method_map.has(p_method->get_name())) {
		const String name = p_method->get_name();
		memdelete(p_method);
		ERR_FAIL_MSG(vformat("Method already bound '%s::%s'.", String(p_class), name));
	}
	type->method_map[p_method->get_name()] = p_method;
}

void ClassDB::set_object_extension_instance(Object *p_object, const StringName &p_class, void *p_instance) {
	ERR_FAIL_NULL(p_object);
	ObjectZVExtension *extension = nullptr;
	{
		Locker::Lock read_lock(Locker::STATE_READ);
		ClassInfo *ti = classes.getptr(p_class);
		if (ti == nullptr || !_is_instantiable(ti)) {
			if (const StringName *fallback = compat_classes.getptr(p_class)) {
				ti = classes.getptr(*fallback);
			}
		}
		ERR_FAIL_NULL_MSG(ti, vformat("Cannot get class '%s'.", String(p_class)));
		ERR_FAIL_COND_MSG(ti->disabled, vformat("Class '%s' is disabled.", String(p_class)));
		ERR_FAIL_NULL_MSG(ti->zvextension, vformat("Class '%s' has no native extension.", String(p_class)));
		extension = ti->zvextension;
	}
	p_object->_set_extension(extension, p_instance);
}

const void *ClassDB::get_class_tag(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	return info ? info->class_ptr : nullptr;
}
