#pragma once

// The identifier under which the object database knows an object.
//
// Bits 0-23 are the object's slot in the database, bits 24-62 the validator of
// that registration and bit 63 marks a reference-counted object. 0 names no
// object. Holders of an identifier look the object up on each use, so a freed
// object is never reached through a stale identifier.

#include <cstdint>

class ObjectID {
	uint64_t id = 0;

public:
	static constexpr uint64_t REF_COUNTED_BIT = uint64_t(1) << 63;

	bool is_ref_counted() const { return (id & REF_COUNTED_BIT) != 0; }
	bool is_valid() const { return id != 0; }
	bool is_null() const { return id == 0; }

	operator uint64_t() const { return id; }

	bool operator==(const ObjectID &p_other) const { return id == p_other.id; }
	bool operator!=(const ObjectID &p_other) const { return id != p_other.id; }

	constexpr ObjectID() = default;
	constexpr explicit ObjectID(uint64_t p_id) : id(p_id) {}
};

static_assert(sizeof(ObjectID) == 8);
