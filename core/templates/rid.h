#pragma once

// A handle to an object owned by a server. The low 32 bits are the slot index in
// the owning allocator, the high 32 bits the validator that the slot must still
// carry for the handle to be live. The value 0 is the null handle. A handle is a
// plain value: copying it never touches the allocator, and a stale copy is
// recognised by its validator instead of reaching freed memory.

#include "core/templates/hashfuncs.h"

#include <compare>
#include <cstdint>

class RID_AllocBase;

class RID {
	friend class RID_AllocBase;

	uint64_t _id = 0;

public:
	constexpr RID() = default;

	constexpr bool operator==(const RID &p_rid) const = default;
	constexpr std::strong_ordering operator<=>(const RID &p_rid) const = default;

	constexpr bool is_valid() const { return _id != 0; }
	constexpr bool is_null() const { return _id == 0; }

	constexpr uint32_t get_local_index() const { return uint32_t(_id & 0xFFFFFFFF); }
	constexpr uint64_t get_id() const { return _id; }
	constexpr uint32_t hash() const { return hash_one_uint64(_id); }

	static constexpr RID from_uint64(uint64_t p_id) {
		RID rid;
		rid._id = p_id;
		return rid;
	}
};

static_assert(sizeof(RID) == 8);
