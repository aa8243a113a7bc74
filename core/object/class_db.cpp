#include "core/object/class_db.h"

#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"

RWLock ClassDB::lock;
HashMap<StringName, ClassDB::ClassInfo> ClassDB::classes;
HashMap<StringName, StringName> ClassDB::compat_classes;
ClassDB::APIType ClassDB::current_api = ClassDB::API_CORE;

namespace {

thread_local ClassDB::Locker::State thread_lock_state = ClassDB::Locker::STATE_UNLOCKED;

// The slots of the built type records, parents before children; emptied by cleanup.
LocalVector<ZVType **> type_pool;
PlainMutex type_pool_mutex;

} // namespace

ClassDB::Locker::Lock::Lock(State p_state) {
	if (p_state == STATE_WRITE && thread_lock_state == STATE_READ) {
		CRASH_NOW_MSG("Lock can't be upgraded from read to write.");
	}
	if (thread_lock_state != STATE_UNLOCKED) {
		return;
	}
	took = true;
	write = p_state == STATE_WRITE;
	thread_lock_state = p_state;
	if (write) {
		ClassDB::lock.write_lock();
	} else {
		ClassDB::lock.read_lock();
	}
}

ClassDB::Locker::Lock::~Lock() {
	if (!took) {
		return;
	}
	if (write) {
		ClassDB::lock.write_unlock();
	} else {
		ClassDB::lock.read_unlock();
	}
	thread_lock_state = STATE_UNLOCKED;
}

ZVType *zv_build_type(ZVClassStatics &p_statics, const char *p_name, ZVType *(*p_parent)()) {
	ZVType *parent = p_parent ? p_parent() : nullptr;
	MutexLock guard(p_statics.type_mutex);
	if (!p_statics.built.is_set()) {
		p_statics.type = memnew(ZVType(parent, StringName(p_name)));
		{
			MutexLock pool_guard(type_pool_mutex);
			type_pool.push_back(&p_statics.type);
		}
		p_statics.built.set();
	}
	return p_statics.type;
}

void zv_initialize_class(ZVClassStatics &p_statics, ZVType *(*p_type)(), ZVType *(*p_parent)(),
						 void (*p_parent_initialize)(), void (*p_bind_methods)()) {
	MutexLock guard(p_statics.init_mutex);
	if (p_statics.initialized.is_set()) {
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
	}
	p_statics.initialized.set();
}

void ClassDB::_add_class(const ZVType *p_type, const ZVType *p_parent) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	const StringName &name = p_type->get_name();
	ERR_FAIL_COND_MSG(classes.has(name), vformat("Class '%s' already exists.", String(name)));
	ClassInfo &info = classes.insert(name, ClassInfo())->value;
	info.zvtype = const_cast<ZVType *>(p_type);
	info.api = current_api;
	if (p_parent) {
		const StringName &parent_name = p_type->get_super_type_name();
		ClassInfo *parent = classes.getptr(parent_name);
		ERR_FAIL_NULL(parent);
		info.inherits_ptr = parent;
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

void ClassDB::cleanup() {
	classes.clear();
	compat_classes.clear();
	MutexLock pool_guard(type_pool_mutex);
	for (ZVType **slot : type_pool) {
		if (*slot == nullptr) {
			WARN_PRINT("ZVType in autorelease pool was cleaned up before being auto-released. Ignoring.");
			continue;
		}
		memdelete(*slot);
		*slot = nullptr;
	}
	type_pool.clear();
}
