#pragma once

// ZVType: the long-lived type record of one engine class.
//
// It names the class, points to its parent's record, lists the names of the
// class and all its ancestors (own name first) and holds the class's integer
// constants, enumerations and signals, its own and inherited ones. A record is built once per class and lives until
// ClassDB::cleanup. Signals are bound only on the main thread while the record
// is MUTABLE, that is during the class's own initialisation; once a subclass
// initialises, the record is sealed and only read, from any thread, under the
// class database's read lock.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

struct MethodInfo;

class ZVType {
public:
	enum class InitState : uint32_t {
		UNINITIALIZED,
		MUTABLE,
		SEALED,
	};

	// One enumeration: its constants in binding order.
	struct EnumInfo {
		StringName name;
		HashMap<StringName, int64_t> values;
		bool is_bitfield = false;
	};

private:
	const ZVType *super_type;
	InitState init_state = InitState::UNINITIALIZED;
	StringName name;
	Vector<StringName> name_hierarchy;
	// Own and inherited constants and enumerations; the inherited EnumInfos are
	// shared with the ancestors, the self maps own theirs.
	HashMap<StringName, int64_t> constant_map;
	HashMap<StringName, int64_t> self_constant_map;
	HashMap<StringName, EnumInfo *> enum_map;
	HashMap<StringName, EnumInfo *> self_enum_map;
	// Own and inherited signals; the inherited MethodInfos are shared with the ancestors.
	HashMap<StringName, const MethodInfo *> signal_map;
	// Own signals only; owns its MethodInfos.
	HashMap<StringName, const MethodInfo *> self_signal_map;

public:
	// Seals the parent and takes over its signals; once per record.
	void initialize();
	// Binds a constant of this class, in an enumeration when p_enum is not empty
	// ("Class.Enum" files under "Enum"); an ancestor's constant may be rebound.
	void bind_integer_constant(const StringName &p_enum, const StringName &p_name, int64_t p_value,
							   bool p_is_bitfield = false);
	// Adds a signal of this class; an ancestor's signal cannot be redefined.
	void add_signal(const MethodInfo &p_signal);

	const ZVType *get_super_type() const { return super_type; }
	const StringName &get_super_type_name() const;
	const StringName &get_name() const { return name; }
	const Vector<StringName> &get_name_hierarchy() const { return name_hierarchy; }
	InitState get_init_state() const { return init_state; }
	const HashMap<StringName, int64_t> &get_constant_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_constant_map : constant_map;
	}
	const HashMap<StringName, EnumInfo *> &get_enum_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_enum_map : enum_map;
	}
	const HashMap<StringName, const MethodInfo *> &get_signal_map(bool p_no_inheritance) const {
		return p_no_inheritance ? self_signal_map : signal_map;
	}

	ZVType(ZVType *p_super_type, const StringName &p_name);
	~ZVType();
	ZVType(const ZVType &) = delete;
	ZVType &operator=(const ZVType &) = delete;
};
