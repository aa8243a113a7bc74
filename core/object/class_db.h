#pragma once

// ClassDB: the process-wide registry of every class reachable by name.
//
// One record per class, keyed by class name and linked to its parent's record,
// with the class's type record (name, ancestry, signals) and its creation
// function. Everything is static. One reader-writer lock guards the tables;
// a thread-local state lets a thread that already holds the lock call other
// operations without taking it again. A thread holding only the read lock must
// never write: that is fatal. Records are never moved once inserted.

#include "core/object/object.h"
#include "core/os/rw_lock.h"

class ClassDB {
public:
	enum APIType {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	struct ClassInfo {
		APIType api = API_NONE;
		ClassInfo *inherits_ptr = nullptr;
		const void *class_ptr = nullptr;
		ZVType *zvtype = nullptr;
		bool disabled = false;
		bool exposed = false;
		bool is_virtual = false;
		Object *(*creation_func)(bool p_notify_postinitialize) = nullptr;
	};

	class Locker {
	public:
		enum State {
			STATE_UNLOCKED,
			STATE_READ,
			STATE_WRITE,
		};

		// Takes the lock unless this thread already holds it; releases only what it took.
		class Lock {
			bool took = false;
			bool write = false;

		public:
			explicit Lock(State p_state);
			~Lock();
			Lock(const Lock &) = delete;
			Lock &operator=(const Lock &) = delete;
		};
	};

private:
	static RWLock lock;
	static HashMap<StringName, ClassInfo> classes;
	static HashMap<StringName, StringName> compat_classes;
	static APIType current_api;

	template <typename T>
	static Object *creator(bool p_notify_postinitialize) {
		T *object = ::new (DefaultAllocator{}) T;
		if (object == nullptr) {
			return nullptr;
		}
		if (p_notify_postinitialize) {
			postinitialize_handler(object);
		} else {
			object->initialize_classv();
		}
		return object;
	}

	// The class's record after its initialisation, or null; the write lock must be held.
	static ClassInfo *_register_record(const StringName &p_class, const void *p_class_ptr);
	static ClassInfo *_find_instantiable(const StringName &p_class);
	static bool _is_instantiable(const ClassInfo *p_info);

public:
	static void _add_class(const ZVType *p_type, const ZVType *p_parent);

	template <typename T>
	static void register_class(bool p_virtual = false) {
		Locker::Lock write_lock(Locker::STATE_WRITE);
		T::initialize_class();
		ClassInfo *info = _register_record(T::get_class_static(), T::get_class_ptr_static());
		ERR_FAIL_NULL(info);
		info->exposed = true;
		info->creation_func = &creator<T>;
		info->is_virtual = p_virtual;
	}
	template <typename T>
	static void register_abstract_class() {
		Locker::Lock write_lock(Locker::STATE_WRITE);
		T::initialize_class();
		ClassInfo *info = _register_record(T::get_class_static(), T::get_class_ptr_static());
		ERR_FAIL_NULL(info);
		info->exposed = true;
	}
	template <typename T>
	static void register_internal_class() {
		Locker::Lock write_lock(Locker::STATE_WRITE);
		T::initialize_class();
		ClassInfo *info = _register_record(T::get_class_static(), T::get_class_ptr_static());
		ERR_FAIL_NULL(info);
		info->exposed = false;
		info->creation_func = &creator<T>;
		info->is_virtual = false;
	}
	static void add_compatibility_class(const StringName &p_class, const StringName &p_fallback);
	static void set_current_api(APIType p_api) { current_api = p_api; }

	static bool class_exists(const StringName &p_class);
	// True when p_inherits is p_class or one of its ancestors; false for an unknown class.
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	// The parent's name, empty for a root; an unknown class is reported.
	static StringName _get_parent_class(const StringName &p_class);
	static StringName get_parent_class(const StringName &p_class) { return _get_parent_class(p_class); }
	static APIType get_api_type(const StringName &p_class);
	static bool can_instantiate(const StringName &p_class);
	static const ZVType *get_zvtype(const StringName &p_class);

	// A new object of a registered, exposed, concrete class, or null (reported).
	static Object *instantiate(const StringName &p_class);
	static Object *_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize = true,
										 bool p_take_first_reference = false);

	static void add_signal(const StringName &p_class, const MethodInfo &p_signal);
	// Own and inherited signals; p_no_inheritance is accepted and not consulted.
	static bool has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance = false);
	static void get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance = false);
	static bool get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);

	// Frees every record and type record; once, at core shutdown.
	static void cleanup();
};
