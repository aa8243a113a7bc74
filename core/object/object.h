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
// Thread-safety: registration and look-up are guarded by the database's spin
// lock; a looked-up object may be freed by another thread right afterwards
// unless the caller holds a reference.

#include "core/object/object_id.h"
#include "core/os/spin_lock.h"
#include "core/variant/variant.h"

template <typename T>
class List;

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

class Object {
public:
	// One bit per well-known ancestor class, for casts without walking the class chain.
	enum AncestryFlag {
		ANCESTRY_REF_COUNTED = 1 << 0,
	};

private:
	ObjectID _instance_id;
	uint32_t _ancestry = 0;

	void _register(uint32_t p_ancestry);

protected:
	// Construction of a reference-counted object: marked before registration.
	struct RefCountedTag {};
	explicit Object(RefCountedTag);

public:
	ObjectID get_instance_id() const { return _instance_id; }
	bool is_ref_counted() const { return (_ancestry & ANCESTRY_REF_COUNTED) != 0; }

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
