#pragma once

// An array of records addressed by small integer ids that stay valid for the
// record's whole life. Freed ids go on a free list and are reused most recently
// freed first; the array never shrinks and ids never shift. A reused record keeps
// what its previous user left in it: the caller initialises what `obtain` returns.
//
// Freeing an id twice is refused, whether or not other records are in use, so no
// two later `obtain` calls can receive the same record.
//
// The two flags are passed to the record array's LocalVector. Not synchronised:
// the owner serialises changes.

#include "core/templates/local_vector.h"

#include <cstdint>

template <typename T, typename U = uint32_t, bool force_trivial = false, bool tight = false>
class PooledList {
	LocalVector<T, U, force_trivial, tight> list;
	LocalVector<U, U> freelist;
	// One byte per id issued: 1 while the id is on the free list.
	LocalVector<uint8_t, U> is_free;
	uint32_t _used_size = 0;

public:
	// A record for the caller to fill; its id goes to r_id.
	T *obtain(U &r_id) {
		_used_size++;
		if (freelist.size()) {
			r_id = freelist[freelist.size() - 1];
			freelist.resize(freelist.size() - 1);
			is_free[r_id] = 0;
		} else {
			r_id = list.size();
			list.resize(r_id + 1);
			is_free.push_back(0);
		}
		return &list[r_id];
	}

	void free(const U &p_id) {
		ERR_FAIL_UNSIGNED_INDEX(p_id, list.size());
		ERR_FAIL_COND_MSG(!_used_size, "_used_size has become out of sync, have you double freed an item?");
		ERR_FAIL_COND_MSG(is_free[p_id], "This id is already free, have you double freed an item?");
		freelist.push_back(p_id);
		is_free[p_id] = 1;
		_used_size--;
	}

	T &operator[](U p_id) { return list[p_id]; }
	const T &operator[](U p_id) const { return list[p_id]; }

	// Ids issued so far, records in use and free.
	U size() const { return list.size(); }
	uint32_t used_size() const { return _used_size; }
};
