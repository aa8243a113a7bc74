#pragma once

// ClassDB: the process-wide registry of every class reachable by name.
//
// One record per class, keyed by class name and linked to its parent's record,
// with the class's type record (name, ancestry, constants, signals), its
// method binds, its properties and its creation function. Everything is
// static. One reader-writer lock guards the tables; a thread-local state lets
// a thread that already holds the lock call other operations without taking
// it again. A thread holding only the read lock must never write: that is
// fatal. Records are never moved once inserted. The binding templates
// (bind_method and friends) are defined in method_bind_templates.h.

#include "core/object/object.h"
#include "core/os/rw_lock.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"

class MethodBind;
struct ObjectZVExtension;

class ClassDB {
public:
	enum APIType {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	// How a declared property is read and written.
	struct PropertySetGet {
		int index = -1;
		StringName setter;
		StringName getter;
		MethodBind *_setptr = nullptr;
		MethodBind *_getptr = nullptr;
		Variant::Type type = Variant::NIL;
	};

	struct ClassInfo {
		APIType api = API_NONE;
		ClassInfo *inherits_ptr = nullptr;
		const void *class_ptr = nullptr;
		ZVType *zvtype = nullptr;
		HashMap<StringName, MethodBind *> method_map;
		HashMap<StringName, LocalVector<MethodBind *>> method_map_compatibility;
		List<PropertyInfo> property_list;
		HashMap<StringName, PropertyInfo> property_map;
		HashMap<StringName, PropertySetGet> property_setget;
		HashMap<StringName, Vector<uint32_t>> virtual_methods_compat;
		bool disabled = false;
		bool exposed = false;
		bool reloadable = false;
		bool is_virtual = false;
		Object *(*creation_func)(bool p_notify_postinitialize) = nullptr;
		// The extension library's record when an extension registered the class.
		ObjectZVExtension *zvextension = nullptr;
	};

	class Locker {
	public:
		enum State {
			STATE_UNLOCKED,
			STATE_READ,
			STATE_WRITE,
		};

		// Takes the lock unless this thread already holds it. On exit it releases
		// only what it took and puts back the state it found, so a nested guard
		// leaves the outer guard's state in force.
		class Lock {
			State previous = STATE_UNLOCKED;
			bool took = false;
			bool write = false;

		public:
			explicit Lock(State p_state);
			~Lock();
			Lock(const Lock &) = delete;
			Lock &operator=(const Lock &) = delete;
		};

		// This thread's lock state.
		static State get_state();
	};

	// A plain data structure that extensions may share with the engine: its
	// declaration text and its size in bytes.
	struct NativeStruct {
		String ccode;
		uint64_t struct_size = 0;
	};

private:
	static RWLock lock;
	static HashMap<StringName, ClassInfo> classes;
	static HashMap<StringName, NativeStruct> native_structs;
	static HashMap<StringName, StringName> compat_classes;
	static HashMap<StringName, StringName> resource_base_extensions;
	static HashMap<StringName, HashMap<StringName, Variant>> default_values;
	static HashSet<StringName> default_values_cached;
	static APIType current_api;

	template <typename T>
	static Object *creator(bool p_notify_postinitialize) {
		T *object = ::new (DefaultAllocator{}) T;
		if (object == nullptr) {
			return nullptr;
		}
		object->_set_type_record(T::get_zvtype_static());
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
	static Object *_instantiate_from_zvextension(const ObjectZVExtension *p_extension, bool p_notify_postinitialize,
												 bool p_take_first_reference);
	static MethodBind *_get_method_locked(const StringName &p_class, const StringName &p_name);
	static void _delete_binds(ClassInfo &p_info);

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
	// A class whose creation by name goes through its own factory,
	// `static Object *T::_create(bool p_notify_postinitialize)`.
	template <typename T>
	static void register_custom_instance_class() {
		Locker::Lock write_lock(Locker::STATE_WRITE);
		T::initialize_class();
		ClassInfo *info = _register_record(T::get_class_static(), T::get_class_ptr_static());
		ERR_FAIL_NULL(info);
		info->exposed = true;
		info->creation_func = &T::_create;
		info->is_virtual = false;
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
	// Classes of extension libraries (class_db_extension.cpp).
	static void register_extension_class(ObjectZVExtension *p_extension);
	static void unregister_extension_class(const StringName &p_class);
	// Stores a finished bind in its class; the bind is destroyed when refused.
	static void _bind_method_custom(const StringName &p_class, MethodBind *p_method);
	// Makes p_object an instance of the extension class p_class, owning nothing.
	static void set_object_extension_instance(Object *p_object, const StringName &p_class, void *p_instance);
	// The class's marker that Object's is-class test compares; null for an unknown class.
	static const void *get_class_tag(const StringName &p_class);

	static void add_compatibility_class(const StringName &p_class, const StringName &p_fallback);
	static StringName resolve_compatibility_class(const StringName &p_class);
	// Records the base class of a resource file extension; the first class recorded stays.
	static void add_resource_base_extension(const StringName &p_extension, const StringName &p_class);
	static void get_resource_base_extensions(List<String> *p_extensions);
	static bool has_resource_extension(const StringName &p_extension);
	// The extensions whose class and p_class are related by inheritance either way.
	static void get_extensions_for_type(const StringName &p_class, List<String> *p_extensions);
	static void set_current_api(APIType p_api) { current_api = p_api; }
	static APIType get_current_api() { return current_api; }

	static bool class_exists(const StringName &p_class);
	// True when p_inherits is p_class or one of its ancestors; false for an unknown class.
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	// The parent's name, empty for a root; an unknown class is reported.
	static StringName _get_parent_class(const StringName &p_class);
	static StringName get_parent_class(const StringName &p_class) { return _get_parent_class(p_class); }
	static APIType get_api_type(const StringName &p_class);
	// Appends every class name, then sorts what it appended by text.
	static void get_class_list(LocalVector<StringName> &p_classes);
	// Appends the names of the classes deriving from p_class, directly or not.
	static void get_inheriters_from_class(const StringName &p_class, LocalVector<StringName> &p_classes);
	static void get_direct_inheriters_from_class(const StringName &p_class, List<StringName> *p_classes);
	static bool is_class_exposed(const StringName &p_class);
	static bool is_class_enabled(const StringName &p_class);
	static void set_class_enabled(const StringName &p_class, bool p_enable);
	static bool can_instantiate(const StringName &p_class);
	static bool is_abstract(const StringName &p_class);
	static bool is_virtual(const StringName &p_class);
	static const ZVType *get_zvtype(const StringName &p_class);

	// A new object of a registered, exposed, concrete class, or null (reported).
	static Object *instantiate(const StringName &p_class);
	static Object *_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize = true,
										 bool p_take_first_reference = false);

	// Binding. The binding templates create the bind and hand it here.
	static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility, const char *p_name,
									 const Variant **p_defs, int p_defcount);
	static MethodBind *_bind_vararg_method(MethodBind *p_bind, const StringName &p_name,
										   const Vector<Variant> &p_defaults, bool p_compatibility);
	template <typename M, typename... VarArgs>
	static MethodBind *bind_method(const char *p_name, M p_method, const VarArgs &...p_defaults);
	template <typename M, typename... VarArgs>
	static MethodBind *bind_compatibility_method(const char *p_name, M p_method, const VarArgs &...p_defaults);
	template <typename M, typename... VarArgs>
	static MethodBind *bind_static_method(const StringName &p_class, const char *p_name, M p_method,
										  const VarArgs &...p_defaults);
	template <typename T, typename R>
	static MethodBind *bind_vararg_method(const char *p_name,
										  R (T::*p_method)(const Variant **, int, Callable::CallError &),
										  const MethodInfo &p_info, bool p_return_nil_is_variant = true);
	static void set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags);

	// Method look-up. Walks the class and its ancestors unless told not to.
	static MethodBind *get_method(const StringName &p_class, const StringName &p_name);
	static MethodBind *get_method_with_compatibility(const StringName &p_class, const StringName &p_name,
													 uint64_t p_hash, bool *r_method_exists = nullptr);
	static bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false);
	static void get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance = false);
	static bool get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info,
								bool p_no_inheritance = false);
	static int get_method_argument_count(const StringName &p_class, const StringName &p_method,
										 bool *r_is_valid = nullptr, bool p_no_inheritance = false);
	// Checks that the class exists; no description of a virtual method is kept.
	static void add_virtual_method(const StringName &p_class, const MethodInfo &p_method);
	static void add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method);
	// The older signature hashes of a virtual method, nearest class on the chain first.
	static Vector<uint32_t> get_virtual_method_compatibility_hashes(const StringName &p_class,
																	const StringName &p_name);

	// Properties.
	static void add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix = "",
								   int p_indent_depth = 0);
	static void add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix = "",
									  int p_indent_depth = 0);
	static void add_property_array(const StringName &p_class, const StringName &p_path,
								   const String &p_array_element_prefix);
	static void add_property_array_count(const StringName &p_class, const String &p_label,
										 const StringName &p_count_property, const StringName &p_count_setter,
										 const StringName &p_count_getter, const String &p_array_element_prefix);
	static void add_property(const StringName &p_class, const PropertyInfo &p_info, const StringName &p_setter,
							 const StringName &p_getter, int p_index = -1);
	static void get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance = false,
								  const Object *p_validator = nullptr);
	static bool get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info,
								  bool p_no_inheritance = false);
	static StringName get_property_setter(const StringName &p_class, const StringName &p_property);
	static StringName get_property_getter(const StringName &p_class, const StringName &p_property);
	static bool has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance = false);
	static bool set_property(Object *p_object, const StringName &p_property, const Variant &p_value,
							 bool *r_valid = nullptr);
	static bool get_property(Object *p_object, const StringName &p_property, Variant &r_value);
	static Variant::Type get_property_type(const StringName &p_class, const StringName &p_property,
										   bool *r_is_valid = nullptr);
	static void set_property_default_value(const StringName &p_class, const StringName &p_name,
										   const Variant &p_default);
	static Variant get_property_default_value(const StringName &p_class, const StringName &p_property,
											  bool *r_valid = nullptr);

	// Signals.
	static void add_signal(const StringName &p_class, const MethodInfo &p_signal);
	// Own and inherited signals; p_no_inheritance is accepted and not consulted.
	static bool has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance = false);
	static void get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance = false);
	static bool get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);

	// Constants and enumerations.
	static void bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name,
									  int64_t p_constant, bool p_is_bitfield = false);
	static void get_integer_constant_list(const StringName &p_class, List<String> *p_constants,
										  bool p_no_inheritance = false);
	static int64_t get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success = nullptr);
	static bool has_integer_constant(const StringName &p_class, const StringName &p_name,
									 bool p_no_inheritance = false);
	static StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
												bool p_no_inheritance = false);
	static void get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance = false);
	static void get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants,
								   bool p_no_inheritance = false);
	static bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static bool is_enum_bitfield(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);

	// Native structures. Registered during start-up, read afterwards without a lock.
	static void register_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size);
	static void get_native_struct_list(List<StringName> *r_names);
	static String get_native_struct_code(const StringName &p_name);
	// 0, reported, for a name that is not registered.
	static uint64_t get_native_struct_size(const StringName &p_name);

	// Frees every record, bind and type record; once, at core shutdown.
	static void cleanup_defaults();
	static void cleanup();
};

// Binds a constant of the class whose _bind_methods runs, named as written.
#define BIND_CONSTANT(m_constant)                                                                                      \
	::ClassDB::bind_integer_constant(get_class_static(), StringName(), #m_constant, m_constant)
// Binds a constant into the enumeration of its type (declared with VARIANT_ENUM_CAST).
#define BIND_ENUM_CONSTANT(m_constant)                                                                                 \
	::ClassDB::bind_integer_constant(get_class_static(), zv_enum_name_of(m_constant), #m_constant, m_constant)
#define BIND_BITFIELD_FLAG(m_constant)                                                                                 \
	::ClassDB::bind_integer_constant(get_class_static(), zv_enum_name_of(m_constant), #m_constant, m_constant, true)

template <typename E>
StringName zv_enum_name_of(E) {
	return enum_class_info_name(BindEnumName<E>::qualified_name());
}
