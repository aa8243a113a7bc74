// The global constants' rows are compact data generated once; the name index and
// the per-enumeration lists are built from them at start-up.

#include "core/variant/core_constants.h"

#include "core/templates/local_vector.h"

namespace core_constants_local {

struct CoreConstantRow {
	const char *enum_name;
	const char *name;
	int64_t value;
};

#define CORE_CONSTANT(m_enum, m_name, m_value) {m_enum, #m_name, m_value},
constexpr CoreConstantRow GLOBAL_CONSTANT_ROWS[] = {
#include "core/variant/core_constants_table.inc"
};
#undef CORE_CONSTANT

constexpr int GLOBAL_CONSTANT_ROW_COUNT = int(sizeof(GLOBAL_CONSTANT_ROWS) / sizeof(GLOBAL_CONSTANT_ROWS[0]));

struct GlobalConstantTables {
	LocalVector<StringName> enum_names;
	HashMap<StringName, int> index_by_name;
	HashMap<StringName, LocalVector<int>> members_by_enum;
};

// Empty until registration and again after it; emptied before the interned
// names go away.
GlobalConstantTables tables;

} // namespace core_constants_local

void register_global_constants() {
	using namespace core_constants_local;
	ERR_FAIL_COND(!tables.enum_names.is_empty());
	for (int i = 0; i < GLOBAL_CONSTANT_ROW_COUNT; i++) {
		const CoreConstantRow &row = GLOBAL_CONSTANT_ROWS[i];
		const StringName enum_name(row.enum_name);
		tables.enum_names.push_back(enum_name);
		tables.index_by_name[StringName(row.name)] = i;
		if (enum_name != StringName()) {
			tables.members_by_enum[enum_name].push_back(i);
		}
	}
}

void unregister_global_constants() {
	using namespace core_constants_local;
	tables.enum_names.clear();
	tables.index_by_name.clear();
	tables.members_by_enum.clear();
}

int CoreConstants::get_global_constant_count() {
	return int(core_constants_local::tables.enum_names.size());
}

const char *CoreConstants::get_global_constant_name(int p_index) {
	CRASH_BAD_INDEX(p_index, get_global_constant_count());
	return core_constants_local::GLOBAL_CONSTANT_ROWS[p_index].name;
}

int64_t CoreConstants::get_global_constant_value(int p_index) {
	CRASH_BAD_INDEX(p_index, get_global_constant_count());
	return core_constants_local::GLOBAL_CONSTANT_ROWS[p_index].value;
}

StringName CoreConstants::get_global_constant_enum(int p_index) {
	CRASH_BAD_INDEX(p_index, get_global_constant_count());
	return core_constants_local::tables.enum_names[p_index];
}

int CoreConstants::get_global_constant_index(const StringName &p_name) {
	const HashMap<StringName, int> &_global_constants_map = core_constants_local::tables.index_by_name;
	ERR_FAIL_COND_V_MSG(!_global_constants_map.has(p_name), -1, "Trying to get index of non-existing constant.");
	return *_global_constants_map.getptr(p_name);
}

bool CoreConstants::has_global_enum(const StringName &p_enum) {
	return core_constants_local::tables.members_by_enum.has(p_enum);
}

void CoreConstants::get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *r_values) {
	const HashMap<StringName, LocalVector<int>> &_global_enums = core_constants_local::tables.members_by_enum;
	ERR_FAIL_COND_MSG(!_global_enums.has(p_enum), "Trying to get values of non-existing enum.");
	for (int index : *_global_enums.getptr(p_enum)) {
		const core_constants_local::CoreConstantRow &row = core_constants_local::GLOBAL_CONSTANT_ROWS[index];
		(*r_values)[StringName(row.name)] = row.value;
	}
}
