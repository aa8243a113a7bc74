#include "core/object/class_db.h"

#include "core/object/class_db_method_cache.h"
#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"

#include "core/templates/local_vector.h"
#include <algorithm>

RWLock ClassDB::lock;
HashMap<StringName, ClassDB::ClassInfo> ClassDB::classes;
HashMap<StringName, StringName> ClassDB::compat_classes;
HashMap<StringName, StringName> ClassDB::resource_base_extensions;
ClassDB::APIType ClassDB::current_api = ClassDB::API_CORE;

namespace class_db_local {

thread_local ClassDB::Locker::State thread_lock_state = ClassDB::Locker::STATE_UNLOCKED;

// The slots of the built type records, parents before children; emptied by cleanup.
LocalVector<ZVType **> type_pool;
PlainMutex type_pool_mutex;

} // namespace class_db_local

using class_db_local::thread_lock_state;

ClassDB::Locker::State ClassDB::Locker::get_state() {
	return thread_lock_state;
}

ClassDB::Locker::Lock::Lock(State p_state) : previous(thread_lock_state) {
	if (p_state == STATE_WRITE && previous == STATE_READ) {
		CRASH_NOW_MSG("Lock can't be upgraded from read to write.");
	}
	if (previous != STATE_UNLOCKED) {
		return;
	}
	took = true;
	write = p_state == STATE_WRITE;
	thread_lock_state = p_state;
	if (write) {
		ClassDB::lock.write_lock();
		class_db_method_cache::invalidate();
	} else {
		ClassDB::lock.read_lock();
	}
}

ClassDB::Locker::Lock::~Lock() {
	if (took) {
		if (write) {
			class_db_method_cache::invalidate();
			ClassDB::lock.write_unlock();
		} else {
			ClassDB::lock.read_unlock();
		}
	}
	thread_lock_state = previous;
}

ZVType *zv_build_type(ZVClassStatics &p_statics, const char *p_name, ZVType *(*p_parent)()) {
	ZVType *parent = p_parent ? p_parent() : nullptr;
	MutexLock guard(p_statics.type_mutex);
	if (!__atomic_load_n(&p_statics.built, __ATOMIC_RELAXED)) {
		p_statics.type = memnew(ZVType(parent, StringName(p_name)));
		{
			MutexLock pool_guard(class_db_local::type_pool_mutex);
			class_db_local::type_pool.push_back(&p_statics.type);
		}
		__atomic_store_n(&p_statics.built, true, __ATOMIC_RELEASE);
	}
	return p_statics.type;
}

void zv_initialize_class(ZVClassStatics &p_statics, ZVType *(*p_type)(), ZVType *(*p_parent)(),
						 void (*p_parent_initialize)(), void (*p_bind_methods)(),
						 void (*p_bind_compatibility_methods)()) {
	MutexLock guard(p_statics.init_mutex);
	if (__atomic_load_n(&p_statics.initialized, __ATOMIC_RELAXED)) {
		return;
	}
	if (p_parent_initialize) {
		p_parent_initialize();
	}
	ZVType *type = p_type();
	if (type) {
		ClassDB::_add_class(type, p_parent ? p_parent() : nullptr);
		type->initialize();
		if (p_bind_methods) {
			p_bind_methods();
		}
		if (p_bind_compatibility_methods) {
			p_bind_compatibility_methods();
		}
	}
	__atomic_store_n(&p_statics.initialized, true, __ATOMIC_RELEASE);
}

void ClassDB::_add_class(const ZVType *p_type, const ZVType *p_parent) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	const StringName &name = p_type->get_name();
	ERR_FAIL_COND_MSG(classes.has(name), vformat("Class '%s' already exists.", String(name)));
	ClassInfo &ti = classes.insert(name, ClassInfo())->value;
	ti.zvtype = const_cast<ZVType *>(p_type);
	ti.api = current_api;
	if (p_parent) {
		ERR_FAIL_COND(!classes.has(ti.zvtype->get_super_type_name()));
		ti.inherits_ptr = classes.getptr(ti.zvtype->get_super_type_name());
	}
}

ClassDB::ClassInfo *ClassDB::_register_record(const StringName &p_class, const void *p_class_ptr) {
	ClassInfo *info = classes.getptr(p_class);
	if (info) {
		info->class_ptr = p_class_ptr;
		info->api = current_api;
	}
	return info;
}

void ClassDB::add_compatibility_class(const StringName &p_class, const StringName &p_fallback) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	compat_classes[p_class] = p_fallback;
}

bool ClassDB::class_exists(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	return classes.has(p_class);
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	if (info == nullptr) {
		return false;
	}
	for (const StringName &name : info->zvtype->get_name_hierarchy()) {
		if (name == p_inherits) {
			return true;
		}
	}
	return false;
}

StringName ClassDB::_get_parent_class(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, StringName(), vformat("Cannot get class '%s'.", String(p_class)));
	return info->zvtype->get_super_type_name();
}

ClassDB::APIType ClassDB::get_api_type(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, API_NONE, vformat("Cannot get class '%s'.", String(p_class)));
	return info->api;
}

const ZVType *ClassDB::get_zvtype(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V(info, nullptr);
	return info->zvtype;
}

void ClassDB::add_resource_base_extension(const StringName &p_extension, const StringName &p_class) {
	if (!resource_base_extensions.has(p_extension)) {
		resource_base_extensions[p_extension] = p_class;
	}
}

void ClassDB::get_resource_base_extensions(List<String> *p_extensions) {
	for (const KeyValue<StringName, StringName> &entry : resource_base_extensions) {
		p_extensions->push_back(entry.key);
	}
}

bool ClassDB::has_resource_extension(const StringName &p_extension) {
	return resource_base_extensions.has(p_extension);
}

void ClassDB::get_extensions_for_type(const StringName &p_class, List<String> *p_extensions) {
	for (const KeyValue<StringName, StringName> &entry : resource_base_extensions) {
		if (is_parent_class(p_class, entry.value) || is_parent_class(entry.value, p_class)) {
			p_extensions->push_back(entry.key);
		}
	}
}

StringName ClassDB::resolve_compatibility_class(const StringName &p_class) {
	if (classes.has(p_class)) {
		return p_class;
	}
	const StringName *fallback = compat_classes.getptr(p_class);
	return fallback ? *fallback : p_class;
}

void ClassDB::get_class_list(LocalVector<StringName> &p_classes) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const uint32_t first = p_classes.size();
	for (const KeyValue<StringName, ClassInfo> &E : classes) {
		p_classes.push_back(E.key);
	}
	std::sort(p_classes.ptr() + first, p_classes.ptr() + p_classes.size(),
			  [](const StringName &p_a, const StringName &p_b) { return String(p_a) < String(p_b); });
}

void ClassDB::get_inheriters_from_class(const StringName &p_class, LocalVector<StringName> &p_classes) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const KeyValue<StringName, ClassInfo> &E : classes) {
		if (E.key != p_class && is_parent_class(E.key, p_class)) {
			p_classes.push_back(E.key);
		}
	}
}

void ClassDB::get_direct_inheriters_from_class(const StringName &p_class, List<StringName> *p_classes) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const KeyValue<StringName, ClassInfo> &E : classes) {
		if (E.key != p_class && E.value.zvtype->get_super_type_name() == p_class) {
			p_classes->push_back(E.key);
		}
	}
}

bool ClassDB::is_class_exposed(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_V_MSG(info, false, vformat("Cannot get class '%s'.", String(p_class)));
	return info->exposed;
}

bool ClassDB::is_class_enabled(const StringName &p_class) {
	Locker::Lock read_lock(Locker::STATE_READ);
	const ClassInfo *info = classes.getptr(resolve_compatibility_class(p_class));
	ERR_FAIL_NULL_V_MSG(info, false, vformat("Cannot get class '%s'.", String(p_class)));
	return !info->disabled;
}

void ClassDB::set_class_enabled(const StringName &p_class, bool p_enable) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *info = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(info, vformat("Cannot get class '%s'.", String(p_class)));
	info->disabled = !p_enable;
}

void ClassDB::_delete_binds(ClassInfo &p_info) {
	for (KeyValue<StringName, MethodBind *> &E : p_info.method_map) {
		memdelete(E.value);
	}
	for (KeyValue<StringName, LocalVector<MethodBind *>> &E : p_info.method_map_compatibility) {
		for (MethodBind *bind : E.value) {
			memdelete(bind);
		}
	}
	p_info.method_map.clear();
	p_info.method_map_compatibility.clear();
}

void ClassDB::cleanup() {
	class_db_method_cache::invalidate();
	for (KeyValue<StringName, ClassInfo> &E : classes) {
		_delete_binds(E.value);
	}
	classes.clear();
	compat_classes.clear();
	resource_base_extensions.clear();
	native_structs.clear();
	MutexLock pool_guard(class_db_local::type_pool_mutex);
	for (ZVType **slot : class_db_local::type_pool) {
		if (*slot == nullptr) {
			WARN_PRINT("ZVType in autorelease pool was cleaned up before being auto-released. Ignoring.");
			continue;
		}
		memdelete(*slot);
		*slot = nullptr;
	}
	class_db_local::type_pool.clear();
}
