#pragma once

// Object: the root of every engine class that scripts and the class database see.
//
// This is the identity core of the object model: every object is registered in
// the object database while it is constructed and unregistered when it is
// destroyed, so holders keep its ObjectID and look it up on each use. A
// reference-counted object (RefCounted) is marked before registration, so its
// identifier carries the mark. Objects are made with memnew and deleted with
// memdelete, which asks predelete() first.
//
// An object also keeps its signals: the connections it emits to, keyed by the
// connected callable's base callable, and a mirror list of the connections
// that target it, so that freeing either end removes both records.
//
// Thread-safety: registration and look-up are guarded by the database's spin
// lock; a looked-up object may be freed by another thread right afterwards
// unless the caller holds a reference. The signal tables are guarded by the
// object's own recursive signal lock, given to objects made with memnew.

#include "core/object/method_info.h"
#include "core/object/object_id.h"
#include "core/object/zv_type.h"
#include "core/os/mutex.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <type_traits>

template <typename T>
class TypedArray;
struct ObjectZVExtension;
class ScriptInstance;

// Per-class static state behind a class's type record and its one-time
// initialisation. Constant-initialised: usable before any constructor runs.
struct ZVClassStatics {
	ZVType *type = nullptr;
	// Read with acquire and written with release through the atomic builtins.
	bool built = false;
	PlainMutex type_mutex;
	bool initialized = false;
	PlainMutex init_mutex;
};

// Builds a class's type record once (thread-safe); the slow path of get_zvtype_static.
ZVType *zv_build_type(ZVClassStatics &p_statics, const char *p_name, ZVType *(*p_parent)());
// Runs a class's one-time initialisation: parent first, then the class database
// entry, the type record and the class's own binding functions (null when it declares none).
void zv_initialize_class(ZVClassStatics &p_statics, ZVType *(*p_type)(), ZVType *(*p_parent)(),
						 void (*p_parent_initialize)(), void (*p_bind_methods)(),
						 void (*p_bind_compatibility_methods)());

// The class a member function pointer belongs to: the class that declares the member.
template <typename>
struct ZVMemberClass;
template <typename C, typename F>
struct ZVMemberClass<F C::*> {
	using Type = C;
};

// Whether class m_class declares the hook m_hook itself rather than inheriting it.
#define ZV_DECLARES_HOOK(m_class, m_inherits, m_hook)                                                                  \
	(std::is_same_v<typename ZVMemberClass<decltype(&m_class::m_hook)>::Type, m_class>)

// Declares a class of the object tree: names it and its parent once and
// generates its identity (class name, type record, identity marker for casts),
// its one-time class initialisation (which registers it with the class
// database and runs its own static _bind_methods and _bind_compatibility_methods
// when it declares them) and the chaining of the reflection hooks it declares:
// _set, _get, _get_property_list, _validate_property, _property_can_revert,
// _property_get_revert and _notification. Hooks are declared protected, so a
// subclass's generated code can tell whether it declares its own.
#define ZVCLASS(m_class, m_inherits)                                                                                   \
private:                                                                                                               \
	static inline ZVClassStatics _zv_statics;                                                                          \
                                                                                                                       \
public:                                                                                                                \
	typedef m_inherits super_type;                                                                                     \
	static const void *get_class_ptr_static() {                                                                        \
		static const int marker = 0;                                                                                   \
		return &marker;                                                                                                \
	}                                                                                                                  \
	static ZVType *get_zvtype_static() {                                                                               \
		if (__atomic_load_n(&_zv_statics.built, __ATOMIC_ACQUIRE)) {                                                   \
			return _zv_statics.type;                                                                                   \
		}                                                                                                              \
		return zv_build_type(_zv_statics, #m_class, &m_inherits::get_zvtype_static);                                   \
	}                                                                                                                  \
	static StringName get_class_static() {                                                                             \
		const ZVType *type = get_zvtype_static();                                                                      \
		return type ? type->get_name() : StringName();                                                                 \
	}                                                                                                                  \
	static void initialize_class() {                                                                                   \
		if (__atomic_load_n(&_zv_statics.initialized, __ATOMIC_ACQUIRE)) {                                             \
			return;                                                                                                    \
		}                                                                                                              \
		zv_initialize_class(_zv_statics, &m_class::get_zvtype_static, &m_inherits::get_zvtype_static,                  \
							&m_inherits::initialize_class,                                                             \
							&m_class::_bind_methods == &m_inherits::_bind_methods ? nullptr : &m_class::_bind_methods, \
							&m_class::_bind_compatibility_methods == &m_inherits::_bind_compatibility_methods          \
									? nullptr                                                                          \
									: &m_class::_bind_compatibility_methods);                                          \
	}                                                                                                                  \
	void initialize_classv() override {                                                                                \
		initialize_class();                                                                                            \
	}                                                                                                                  \
	ZVType *get_zvtypev() const override {                                                                             \
		return get_zvtype_static();                                                                                    \
	}                                                                                                                  \
	bool is_class_ptr(const void *p_ptr) const override {                                                              \
		return p_ptr == get_class_ptr_static() || m_inherits::is_class_ptr(p_ptr);                                     \
	}                                                                                                                  \
                                                                                                                       \
protected:                                                                                                             \
	bool setv(const StringName &p_name, const Variant &p_value) override {                                             \
		if (m_inherits::setv(p_name, p_value)) {                                                                       \
			return true;                                                                                               \
		}                                                                                                              \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _set)) {                                                   \
			return m_class::_set(p_name, p_value);                                                                     \
		}                                                                                                              \
		return false;                                                                                                  \
	}                                                                                                                  \
	bool getv(const StringName &p_name, Variant &r_ret) const override {                                               \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _get)) {                                                   \
			if (m_class::_get(p_name, r_ret)) {                                                                        \
				return true;                                                                                           \
			}                                                                                                          \
		}                                                                                                              \
		return m_inherits::getv(p_name, r_ret);                                                                        \
	}                                                                                                                  \
	void get_property_listv(List<PropertyInfo> *p_list, bool p_reversed) const override {                              \
		if (!p_reversed) {                                                                                             \
			m_inherits::get_property_listv(p_list, p_reversed);                                                        \
		}                                                                                                              \
		_zv_append_class_properties(p_list, get_zvtype_static());                                                      \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _get_property_list)) {                                     \
			m_class::_get_property_list(p_list);                                                                       \
		}                                                                                                              \
		if (p_reversed) {                                                                                              \
			m_inherits::get_property_listv(p_list, p_reversed);                                                        \
		}                                                                                                              \
	}                                                                                                                  \
	void validate_propertyv(PropertyInfo &p_property) const override {                                                 \
		m_inherits::validate_propertyv(p_property);                                                                    \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _validate_property)) {                                     \
			m_class::_validate_property(p_property);                                                                   \
		}                                                                                                              \
	}                                                                                                                  \
	bool property_can_revertv(const StringName &p_name) const override {                                               \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _property_can_revert)) {                                   \
			if (m_class::_property_can_revert(p_name)) {                                                               \
				return true;                                                                                           \
			}                                                                                                          \
		}                                                                                                              \
		return m_inherits::property_can_revertv(p_name);                                                               \
	}                                                                                                                  \
	bool property_get_revertv(const StringName &p_name, Variant &r_ret) const override {                               \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _property_get_revert)) {                                   \
			if (m_class::_property_get_revert(p_name, r_ret)) {                                                        \
				return true;                                                                                           \
			}                                                                                                          \
		}                                                                                                              \
		return m_inherits::property_get_revertv(p_name, r_ret);                                                        \
	}                                                                                                                  \
	void notificationv(int p_notification) override {                                                                  \
		m_inherits::notificationv(p_notification);                                                                     \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _notification)) {                                          \
			m_class::_notification(p_notification);                                                                    \
		}                                                                                                              \
	}                                                                                                                  \
	void notification_reversedv(int p_notification) override {                                                         \
		if constexpr (ZV_DECLARES_HOOK(m_class, m_inherits, _notification)) {                                          \
			m_class::_notification(p_notification);                                                                    \
		}                                                                                                              \
		m_inherits::notification_reversedv(p_notification);                                                            \
	}                                                                                                                  \
                                                                                                                       \
private:

class Object {
public:
	// Bits of the flags given to connect.
	enum ConnectFlags {
		CONNECT_DEFERRED = 1,
		CONNECT_PERSIST = 2,
		CONNECT_ONE_SHOT = 4,
		CONNECT_REFERENCE_COUNTED = 8,
		CONNECT_APPEND_SOURCE_OBJECT = 16,
	};

	// One connection: the emitter's signal, the callable as connected and its flags.
	struct Connection {
		::Signal signal;
		Callable callable;
		uint32_t flags = 0;

		bool operator==(const Connection &p_other) const {
			return signal == p_other.signal && callable == p_other.callable && flags == p_other.flags;
		}
		// The dictionary form: "signal", "callable", "flags", in that order.
		operator Variant() const;
	};

	// One bit per well-known ancestor class, for casts without walking the class chain.
	enum AncestryFlag {
		ANCESTRY_REF_COUNTED = 1 << 0,
		ANCESTRY_NODE = 1 << 1,
		ANCESTRY_RESOURCE = 1 << 2,
		ANCESTRY_SCRIPT = 1 << 3,
		ANCESTRY_CANVAS_ITEM = 1 << 4,
		ANCESTRY_CONTROL = 1 << 5,
		ANCESTRY_NODE_2D = 1 << 6,
		ANCESTRY_COLLISION_OBJECT_2D = 1 << 7,
		ANCESTRY_AREA_2D = 1 << 8,
		ANCESTRY_NODE_3D = 1 << 9,
		ANCESTRY_VISUAL_INSTANCE_3D = 1 << 10,
		ANCESTRY_GEOMETRY_INSTANCE_3D = 1 << 11,
		ANCESTRY_COLLISION_OBJECT_3D = 1 << 12,
		ANCESTRY_PHYSICS_BODY_3D = 1 << 13,
		ANCESTRY_MESH_INSTANCE_3D = 1 << 14,
	};

	// What a native library attaches to objects it meets (an instance binding):
	// made on first request, released with the object or on request, and told of
	// reference-count changes; reference answering false on a release keeps a
	// reference-counted object alive. Pointers are the library's token, the
	// object and the binding; 24 bytes in C layout.
	struct InstanceBindingCallbacks {
		void *(*create)(void *p_token, void *p_object);
		void (*free)(void *p_token, void *p_object, void *p_binding);
		uint8_t (*reference)(void *p_token, void *p_binding, uint8_t p_reference);
	};

	enum {
		NOTIFICATION_POSTINITIALIZE = 0,
		NOTIFICATION_PREDELETE = 1,
		NOTIFICATION_EXTENSION_RELOADED = 2,
		NOTIFICATION_PREDELETE_FINAL = 3,
	};

private:
	// What the emitter keeps per signal: the user signal's description (empty
	// name for a class or script signal) and the connections by base comparator.
	struct SignalData {
		struct Slot {
			int32_t ref_count = 0;
			Connection conn;
			// The mirror record in the target's incoming_connections, or null.
			List<Connection>::Element *incoming_entry = nullptr;
		};

		MethodInfo user_info;
		HashMap<Callable, Slot> slot_map;
		bool removable = false;
	};

	ObjectID _instance_id;
	uint32_t _ancestry = 0;
	// Guards signal_map and incoming_connections; null for objects made without
	// the post-initialisation step or whose class needs no lock.
	Mutex *signal_lock = nullptr;
	HashMap<StringName, SignalData> signal_map;
	List<Connection> incoming_connections;
	// Accessed through the atomic builtins, so that concurrent emitters do not race on them.
	bool signals_blocked = false;
	// Direct calls of this object's emissions now running, nested ones included.
	uint32_t emitting_signal = 0;
	bool translate_messages = true;
	bool predelete_ok = false;
	bool queued_for_deletion = false;
	// The most derived class's type record, cached at post-initialisation.
	ZVType *type_record = nullptr;
	// The extension class record and the library's instance, for objects of extension classes.
	ObjectZVExtension *_extension = nullptr;
	void *_extension_instance = nullptr;
	// The attached script's instance, owned here; it holds the script.
	ScriptInstance *script_instance = nullptr;
	// The libraries' bindings in the order they were made, one record per
	// token; the capacity is the power of two at or above the count.
	struct InstanceBinding {
		void *binding;
		void *token;
		void (*free)(void *p_token, void *p_object, void *p_binding);
		uint8_t (*reference)(void *p_token, void *p_binding, uint8_t p_reference);
	};
	InstanceBinding *_instance_bindings = nullptr;
	uint32_t _instance_binding_count = 0;
	// Held around the libraries' create and free callbacks; recursive, so a
	// callback may ask for another library's binding of the same object.
	Mutex _instance_binding_mutex;
	HashMap<StringName, Variant> metadata;
	// "metadata/<name>" to the entry's name in metadata.
	HashMap<StringName, StringName> metadata_properties;
	StringName translation_domain;

	static ZVClassStatics _zv_statics;

	// Holds an object's optional signal lock for a scope.
	class SignalLockGuard {
		const Mutex *mutex;

	public:
		explicit SignalLockGuard(const Mutex *p_mutex) : mutex(p_mutex) {
			if (mutex) {
				mutex->lock();
			}
		}
		~SignalLockGuard() {
			if (mutex) {
				mutex->unlock();
			}
		}
		SignalLockGuard(const SignalLockGuard &) = delete;
		SignalLockGuard &operator=(const SignalLockGuard &) = delete;
	};

	void _register(uint32_t p_ancestry);
	// Whether the object's class or one of its ancestors declares the signal.
	bool _is_class_signal(const StringName &p_signal) const;
	// Whether the attached script declares the signal.
	bool _is_script_signal(const StringName &p_signal) const;
	// Tears down every outgoing and incoming connection; run by the destructor.
	void _disconnect_all_signals();
	void _postinitialize();
	// Releases every binding through its free callback; run by the destructor.
	void _free_instance_bindings();
	void _extension_notification(int p_notification, bool p_reversed);
	// The categories and properties of the extension class and its extension parents, nearest first.
	void _get_extension_property_list(List<PropertyInfo> *p_list) const;

	friend void postinitialize_handler(Object *p_object);
	friend bool predelete_handler(Object *p_object);
	friend class ClassDB;

	// The script-facing forms of Object's operations.
	bool _is_class_by_text(const String &p_class) const;
	void _set_bind(const StringName &p_name, const Variant &p_value) { set(p_name, p_value); }
	Variant _get_bind(const StringName &p_name) const { return get(p_name); }
	void _set_indexed_bind(const NodePath &p_path, const Variant &p_value);
	Variant _get_indexed_bind(const NodePath &p_path) const;
	TypedArray<Dictionary> _get_property_list_bind() const;
	TypedArray<Dictionary> _get_method_list_bind() const;
	TypedArray<Dictionary> _get_signal_list() const;
	int _get_method_argument_count_bind(const StringName &p_name) const;
	Variant _call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	TypedArray<StringName> _get_meta_list_bind() const;
	void _notification_bind(int p_notification, bool p_reversed) { notification(p_notification, p_reversed); }
	Error _connect_bind(const StringName &p_signal, const Callable &p_callable, unsigned int p_flags) {
		return connect(p_signal, p_callable, p_flags);
	}
	StringName _get_translation_domain_bind() const { return get_translation_domain(); }
	void _set_translation_domain_bind(const StringName &p_domain) { set_translation_domain(p_domain); }

protected:
	// Construction of a reference-counted object: marked before registration.
	struct RefCountedTag {};
	explicit Object(RefCountedTag);
	// Derived constructors of the classes of AncestryFlag OR their bit in.
	void _add_ancestry(uint32_t p_flag) { _ancestry |= p_flag; }

	// Whether objects of the class guard their signal tables with a lock.
	virtual bool needs_signal_lock() const { return true; }

	// The reflection hooks a class may declare; ZVCLASS chains the declared ones.
	static void _bind_methods();
	static void _bind_compatibility_methods();
	bool _set(const StringName &, const Variant &) { return false; }
	bool _get(const StringName &, Variant &) const { return false; }
	void _get_property_list(List<PropertyInfo> *) const {}
	void _validate_property(PropertyInfo &) const {}
	bool _property_can_revert(const StringName &) const { return false; }
	bool _property_get_revert(const StringName &, Variant &) const { return false; }
	void _notification(int) {}

	// The chained forms, generated for every class by ZVCLASS.
	virtual bool setv(const StringName &, const Variant &) { return false; }
	virtual bool getv(const StringName &, Variant &) const { return false; }
	virtual void get_property_listv(List<PropertyInfo> *, bool) const {}
	virtual void validate_propertyv(PropertyInfo &) const {}
	virtual bool property_can_revertv(const StringName &) const { return false; }
	virtual bool property_get_revertv(const StringName &, Variant &) const { return false; }
	virtual void notificationv(int) {}
	virtual void notification_reversedv(int) {}

	// Appends a class's category entry and its class-database properties.
	void _zv_append_class_properties(List<PropertyInfo> *p_list, const ZVType *p_type) const;

public:
	typedef Object self_type;

	ObjectID get_instance_id() const { return _instance_id; }
	bool is_ref_counted() const { return (_ancestry & ANCESTRY_REF_COUNTED) != 0; }
	uint32_t get_ancestry() const { return _ancestry; }

	static const void *get_class_ptr_static() {
		static const int marker = 0;
		return &marker;
	}
	static ZVType *get_zvtype_static();
	static StringName get_class_static();
	static void initialize_class();
	virtual void initialize_classv() { initialize_class(); }
	virtual ZVType *get_zvtypev() const { return get_zvtype_static(); }
	// Whether the object's class is the class of p_ptr's marker or derives from it.
	virtual bool is_class_ptr(const void *p_ptr) const { return p_ptr == get_class_ptr_static(); }
	// The cached type record, or the class's own while none is cached.
	const ZVType *get_zvtype() const { return type_record ? type_record : get_zvtypev(); }
	void _set_type_record(ZVType *p_type) { type_record = p_type; }
	// Makes this object an instance of an extension class; the library owns p_instance.
	void _set_extension(ObjectZVExtension *p_extension, void *p_instance);
	ObjectZVExtension *_get_extension() const { return _extension; }

	// The binding p_token's library keeps for this object; without one, made
	// through p_callbacks->create, or null when p_callbacks is null.
	void *get_instance_binding(void *p_token, const InstanceBindingCallbacks *p_callbacks);
	// Installs a binding made by the library itself in the first record, for a
	// freshly made object no other thread sees; refused when one is there.
	void set_instance_binding(void *p_token, void *p_binding, const InstanceBindingCallbacks *p_callbacks);
	// Releases p_token's binding through its free callback; no change without one.
	void free_instance_binding(void *p_token);
	// Tells every binding of a reference taken or dropped; false when one asks
	// to keep the object alive.
	bool _instance_binding_reference(bool p_reference);
	void *_get_extension_instance() const { return _extension_instance; }

	// The object as T when its class is T or derives from it, else null.
	template <typename T>
	static T *cast_to(Object *p_object) {
		return p_object && p_object->is_class_ptr(T::get_class_ptr_static()) ? static_cast<T *>(p_object) : nullptr;
	}
	template <typename T>
	static const T *cast_to(const Object *p_object) {
		return p_object && p_object->is_class_ptr(T::get_class_ptr_static()) ? static_cast<const T *>(p_object)
																			 : nullptr;
	}

	// The name of the object's most derived class, from its type record.
	String get_class() const { return get_zvtype()->get_name(); }
	const StringName &get_class_name() const { return get_zvtype()->get_name(); }
	// The class name under which resource savers record the object.
	virtual String get_saved_class_name() const { return get_class(); }
	// Whether the object's class or one of its ancestors is named p_class.
	bool is_class(const StringName &p_class) const;

	// Delivers a notification through the class chain, base class first, or
	// most derived class first when reversed.
	void notification(int p_notification, bool p_reversed = false);
	// The pre-deletion step: whether a deletion may go on. A handler of
	// NOTIFICATION_PREDELETE cancels the deletion with cancel_free.
	bool predelete();
	void cancel_free() { predelete_ok = false; }
	bool is_queued_for_deletion() const { return queued_for_deletion; }
	void set_queued_for_deletion(bool p_queued) { queued_for_deletion = p_queued; }

	// The script's text when it gives one, else the extension's, else "<"
	// class name "#" identifier ">"; a class may give its own text instead.
	virtual String to_string();
	// Calls a method by name: "free", then the script instance (which ends the
	// call unless it does not know the method), then the class's method binds,
	// nearest class first. Without such a method the error record says
	// CALL_ERROR_METHOD_NOT_FOUND and the result is nil. Prints nothing.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
						  Callable::CallError &r_error);
	// The same for a constant object: a method bound as non-const gives
	// CALL_ERROR_METHOD_NOT_CONST, and "free" deletes nothing.
	virtual Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount,
							   Callable::CallError &r_error);
	// Calls with the Array's elements as arguments; a failed call is reported.
	Variant callv(const StringName &p_method, const Array &p_args);
	template <typename... VarArgs>
	Variant call(const StringName &p_method, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = {Variant(p_args)..., Variant()};
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		return callp(p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), error);
	}
	bool has_method(const StringName &p_method) const;
	// The number of arguments the method takes; *r_is_valid (when given) false
	// and 0 without such a method.
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	void get_method_list(List<MethodInfo> *p_list) const;
	// Attaches a script (or detaches with nil or any non-object value): the old
	// instance is destroyed, and a script that can instantiate makes the
	// object's new instance. A non-script object or an abstract script is refused.
	void set_script(const Variant &p_script);
	// The attached script, held by the script instance; nil without one.
	Variant get_script() const;
	ScriptInstance *get_script_instance() const { return script_instance; }
	// Replaces the script instance, destroying the old one; the object owns p_instance.
	void set_script_instance(ScriptInstance *p_instance);

	// Properties by name: the class database's, "script", the metadata entries,
	// then the class chain's own hooks. A name nobody handles changes nothing
	// and leaves *r_valid (when given) false.
	void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;
	// A value deep inside a property, by the names of a property path.
	void set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid = nullptr);
	Variant get_indexed(const Vector<StringName> &p_names, bool *r_valid = nullptr) const;
	// Keyed read (`object[key]`): a String or StringName key names a property.
	// Classes that index data of their own by key override it.
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const;
	void set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	// Appends a description of every property: the class chain's, base classes
	// first, then "script", then one per metadata entry.
	void get_property_list(List<PropertyInfo> *p_list) const;
	void validate_property(PropertyInfo &p_property) const;
	bool property_can_revert(const StringName &p_name) const;
	Variant property_get_revert(const StringName &p_name) const;
	void notify_property_list_changed();
	// Queues a property set on the calling thread's queue, or the main one.
	void set_deferred(const StringName &p_property, const Variant &p_value);

	// Metadata: named values carried by the object, also properties "metadata/<name>".
	void set_meta(const StringName &p_name, const Variant &p_value);
	void remove_meta(const StringName &p_name) { set_meta(p_name, Variant()); }
	Variant get_meta(const StringName &p_name, const Variant &p_default = Variant()) const;
	bool has_meta(const StringName &p_name) const { return metadata.has(p_name); }
	void get_meta_list(List<StringName> *p_list) const;
	void merge_metadata_from(const Object *p_source);

	// Translation through the server's domain named by get_translation_domain;
	// without a server, or with translation off, the texts come back unchanged.
	void set_message_translation(bool p_enable) { translate_messages = p_enable; }
	bool can_translate_messages() const { return translate_messages; }
	virtual StringName get_translation_domain() const { return translation_domain; }
	virtual void set_translation_domain(const StringName &p_domain) { translation_domain = p_domain; }
	String tr(const StringName &p_message, const StringName &p_context = StringName()) const;
	String tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n,
				const StringName &p_context = StringName()) const;
	// The locale of this object's texts: the domain's override, else the
	// server's locale. Creates no domain; empty without a translation server.
	String find_translation_domain() const;

	// Signals and connections. Each operation takes this object's signal lock
	// (and connect/_disconnect the target's too, in address order); handlers
	// run outside the lock on a snapshot, so they may connect, disconnect and
	// emit freely, on any thread.
	Error connect(const StringName &p_signal, const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const StringName &p_signal, const Callable &p_callable);
	// True when the connection was removed; a reference-counted one without
	// p_force only loses one count until the last.
	bool _disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force = false);
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	bool has_connections(const StringName &p_signal) const;
	Error emit_signalp(const StringName &p_signal, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	Error emit_signal(const StringName &p_signal, VarArgs... p_args) {
		const Variant args[sizeof...(p_args) + 1] = {Variant(p_args)..., Variant()};
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return emit_signalp(p_signal, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}

	// The script-facing emit_signal: the signal name, then its arguments.
	Error _emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

	void add_user_signal(const MethodInfo &p_signal);
	// The script-facing add_user_signal: arguments as dictionaries with "name" and
	// "type"; the signal can later be removed with _remove_user_signal.
	void _add_user_signal(const String &p_name, const Array &p_args);
	void _remove_user_signal(const StringName &p_signal);
	bool has_user_signal(const StringName &p_signal) const;
	bool has_signal(const StringName &p_signal) const;
	void get_signal_list(List<MethodInfo> *p_signals) const;
	void list_outgoing_connections(List<Connection> *p_connections) const;
	void get_signal_connection_list(const StringName &p_signal, List<Connection> *p_connections) const;
	void list_incoming_connections(List<Connection> *p_connections) const;
	// The script-facing listings: Arrays typed to Dictionary holding the
	// dictionary form of each connection, in listing order.
	TypedArray<Dictionary> _get_signal_connection_list(const StringName &p_signal) const;
	TypedArray<Dictionary> _get_incoming_connections() const;
	void set_block_signals(bool p_block) { __atomic_store_n(&signals_blocked, p_block, __ATOMIC_RELAXED); }
	bool is_blocking_signals() const { return __atomic_load_n(&signals_blocked, __ATOMIC_RELAXED); }

	Object();
	virtual ~Object();
	Object(const Object &) = delete;
	Object &operator=(const Object &) = delete;
};

VARIANT_ENUM_CAST(Object::ConnectFlags)
VARIANT_ENUM_CAST(Error)

class ObjectDB {
	struct ObjectSlot {
		uint64_t validator : 39;
		uint64_t next_free : 24;
		uint64_t is_ref_counted : 1;
		Object *object;
	};

	static uint32_t slot_count;
	static uint32_t slot_max;
	static ObjectSlot *object_slots;
	static uint64_t validator_counter;

	static void _grow();

	friend class Object;
	// The new object's identifier, or a null one when the registry is corrupt.
	static ObjectID add_instance(Object *p_object, bool p_ref_counted);

public:
	static constexpr uint32_t SLOT_BITS = 24;
	static constexpr uint64_t SLOT_MASK = (uint64_t(1) << SLOT_BITS) - 1;
	static constexpr uint64_t VALIDATOR_MASK = (uint64_t(1) << 39) - 1;

	// Unregisters the object an identifier names; the identifier is not validated.
	static void remove_instance(ObjectID p_id);
	// The live object p_id names, or null for a stale or null identifier.
	static Object *get_instance(ObjectID p_id);
	// get_instance that also takes a strong reference on a reference-counted
	// object while the registry is locked, so the object cannot be freed in
	// between. A counted object already dying gives null with *r_dying set.
	static Object *get_instance_referenced(ObjectID p_id, bool *r_dying);
	static uint32_t get_object_count();
	// Reports the objects still registered (one line each with verbose output)
	// and frees the registry; once, at shutdown, while the class database
	// still holds its classes.
	static void cleanup();
};
