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

#include "core/object/object_id.h"
#include "core/object/zv_type.h"
#include "core/os/mutex.h"
#include "core/os/spin_lock.h"
#include "core/templates/list.h"
#include "core/templates/safe_refcount.h"
#include "core/variant/variant.h"

// Editor hints attached to a property description.
enum PropertyHint {
	PROPERTY_HINT_NONE = 0,
	// The hint string names the resource class the property accepts.
	PROPERTY_HINT_RESOURCE_TYPE = 17,
	PROPERTY_HINT_LOCALE_ID = 32,
};

// Bits telling where a property is stored and shown.
enum PropertyUsageFlags {
	PROPERTY_USAGE_NONE = 0,
	PROPERTY_USAGE_STORAGE = 1 << 1,
	PROPERTY_USAGE_EDITOR = 1 << 2,
	PROPERTY_USAGE_INTERNAL = 1 << 3,
	PROPERTY_USAGE_CATEGORY = 1 << 7,
	PROPERTY_USAGE_SCRIPT_VARIABLE = 1 << 12,
	PROPERTY_USAGE_DEFAULT = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR,
};

// The description of one script-visible property of an object.
struct PropertyInfo {
	Variant::Type type = Variant::NIL;
	String name;
	StringName class_name;
	PropertyHint hint = PROPERTY_HINT_NONE;
	String hint_string;
	uint32_t usage = PROPERTY_USAGE_DEFAULT;

	PropertyInfo() {}
	// A resource-typed property takes its class name from the hint string.
	PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint = PROPERTY_HINT_NONE,
				 const String &p_hint_string = String(), uint32_t p_usage = PROPERTY_USAGE_DEFAULT,
				 const StringName &p_class_name = StringName());
};

// The description of one method or signal: its name and arguments.
struct MethodInfo {
	String name;
	PropertyInfo return_val;
	Vector<PropertyInfo> arguments;

	MethodInfo() {}
	explicit MethodInfo(const String &p_name) : name(p_name) {}
	template <typename... P>
	MethodInfo(const String &p_name, const PropertyInfo &p_first, const P &...p_rest)
		: name(p_name), arguments{p_first, p_rest...} {}
};

// Per-class static state behind a class's type record and its one-time
// initialisation. Constant-initialised: usable before any constructor runs.
struct ZVClassStatics {
	ZVType *type = nullptr;
	AtomicFlag built;
	PlainMutex type_mutex;
	AtomicFlag initialized;
	PlainMutex init_mutex;
};

// Builds a class's type record once (thread-safe); the slow path of get_zvtype_static.
ZVType *zv_build_type(ZVClassStatics &p_statics, const char *p_name, ZVType *(*p_parent)());
// Runs a class's one-time initialisation: parent first, then the class database
// entry, the type record and the class's own binding function (null when it declares none).
void zv_initialize_class(ZVClassStatics &p_statics, ZVType *(*p_type)(), ZVType *(*p_parent)(),
						 void (*p_parent_initialize)(), void (*p_bind_methods)());

// Declares a class of the object tree: names it and its parent once and
// generates its identity (class name, type record, identity marker for casts)
// and its one-time class initialisation, which registers it with the class
// database and runs its own static _bind_methods when it declares one.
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
		if (_zv_statics.built.is_set()) {                                                                              \
			return _zv_statics.type;                                                                                   \
		}                                                                                                              \
		return zv_build_type(_zv_statics, #m_class, &m_inherits::get_zvtype_static);                                   \
	}                                                                                                                  \
	static StringName get_class_static() {                                                                             \
		const ZVType *type = get_zvtype_static();                                                                      \
		return type ? type->get_name() : StringName();                                                                 \
	}                                                                                                                  \
	static void initialize_class() {                                                                                   \
		if (_zv_statics.initialized.is_set()) {                                                                        \
			return;                                                                                                    \
		}                                                                                                              \
		zv_initialize_class(_zv_statics, &m_class::get_zvtype_static, &m_inherits::get_zvtype_static,                  \
							&m_inherits::initialize_class,                                                             \
							&m_class::_bind_methods == &m_inherits::_bind_methods ? nullptr                            \
																				  : &m_class::_bind_methods);          \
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
	String get_class() const override {                                                                                \
		return get_class_static();                                                                                     \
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
	// Plain flags; atomic only so that concurrent emitters do not race on them.
	AtomicFlag signals_blocked;
	AtomicFlag emitting_signal;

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
	// Tears down every outgoing and incoming connection; run by the destructor.
	void _disconnect_all_signals();

	friend void postinitialize_handler(Object *p_object);
	friend class ClassDB;

protected:
	// Construction of a reference-counted object: marked before registration.
	struct RefCountedTag {};
	explicit Object(RefCountedTag);

	// Whether objects of the class guard their signal tables with a lock.
	virtual bool needs_signal_lock() const { return true; }
	static void _bind_methods() {}

public:
	typedef Object self_type;

	ObjectID get_instance_id() const { return _instance_id; }
	bool is_ref_counted() const { return (_ancestry & ANCESTRY_REF_COUNTED) != 0; }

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

	// The name of the object's most derived class.
	virtual String get_class() const { return "Object"; }
	// "<" class name "#" identifier ">" unless a class gives its own text.
	virtual String to_string();
	// Calls a method by name. Without a method of that name the error record
	// says CALL_ERROR_METHOD_NOT_FOUND and the result is nil.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
						  Callable::CallError &r_error);
	// Whether the object has a method of that name.
	virtual bool has_method(const StringName &p_method) const;
	// The number of arguments the method takes; *r_is_valid (when given) false
	// and 0 without such a method.
	virtual int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	// The attached script as an object value, or nil.
	virtual Variant get_script() const;
	// Sets a property by name; a name the object does not have changes nothing
	// and leaves *r_valid (when given) false.
	virtual void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	// Appends a description of every property, in the object's order.
	virtual void get_property_list(List<PropertyInfo> *p_list) const;
	// The current value of a property. Without a property of that name the
	// result is nil and *r_valid (when given) false.
	virtual Variant get(const StringName &p_name, bool *r_valid = nullptr) const;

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
	Array _get_signal_connection_list(const StringName &p_signal) const;
	Array _get_incoming_connections() const;
	void set_block_signals(bool p_block) { signals_blocked.set_to(p_block); }
	bool is_blocking_signals() const { return signals_blocked.is_set(); }

	// The pre-deletion step: whether a deletion may go on.
	bool predelete() { return true; }

	Object();
	virtual ~Object();
	Object(const Object &) = delete;
	Object &operator=(const Object &) = delete;
};

// The process-wide registry from ObjectID to live Object.
//
// Slots are reused, each registration with a new 39-bit validator, so a stale
// identifier finds nothing. All state is guarded by one spin lock, held only
// for a few instructions.
class ObjectDB {
	struct ObjectSlot {
		uint64_t validator : 39;
		uint64_t next_free : 24;
		uint64_t is_ref_counted : 1;
		Object *object;
	};

	static SpinLock spin_lock;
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
	static uint32_t get_object_count();
	// Reports the objects still registered and frees the registry; once, at shutdown.
	static void cleanup();
};
