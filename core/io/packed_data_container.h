#pragma once

// A tree of arrays, dictionaries and plain values packed into one flat byte
// buffer, saved as the resource's only stored property ("__data__").
//
// Buffer layout (u32 little-endian words, offsets from the buffer's start; the
// root block is at offset 0):
//   array:      0xFFFFFFFE, count n, n element offsets
//   dictionary: 0xFFFFFFFF, count n, n entries of (key hash, key offset,
//               value offset), sorted by hash, equal hashes in insertion order
//   value:      the binary Variant encoding (never starts with those two tags)
// Reads decode only the words and the value they touch; a nested array or
// dictionary is handed out as a PackedDataContainerRef view. A buffer given
// through `_set_data` is not trusted: every read checks the words it follows
// against the buffer's length.

#include "core/io/resource.h"
#include "core/variant/array.h"

class PackedDataContainer : public Resource {
	ZVCLASS(PackedDataContainer, Resource);

	friend class PackedDataContainerRef;

public:
	// One dictionary key while packing: ordered by hash, ties by insertion.
	struct DictKey {
		uint32_t hash = 0;
		Variant key;
		int order = 0;
		bool operator<(const DictKey &p_other) const {
			return hash != p_other.hash ? hash < p_other.hash : order < p_other.order;
		}
	};

private:
	Vector<uint8_t> data;
	int datalen = 0;

	// The words a block's header and table take, or false (reported) when they
	// do not fit in the buffer.
	bool _block_fits(uint32_t p_ofs, uint32_t p_count, uint32_t p_entry_size) const;
	uint32_t _word_at(uint32_t p_ofs) const;

	Variant _iter_init_ofs(const Array &p_iter, uint32_t p_offset) const;
	Variant _iter_next_ofs(const Array &p_iter, uint32_t p_offset) const;
	Variant _iter_get_ofs(const Variant &p_iter, uint32_t p_offset) const;

	Variant _iter_init(const Array &p_iter) const { return _iter_init_ofs(p_iter, 0); }
	Variant _iter_next(const Array &p_iter) const { return _iter_next_ofs(p_iter, 0); }
	Variant _iter_get(const Variant &p_iter) const { return _iter_get_ofs(p_iter, 0); }

	void _set_data(const Vector<uint8_t> &p_data);
	Vector<uint8_t> _get_data() const { return data; }

protected:
	static void _bind_methods();

public:
	// Offsets are words of the buffer, taken 64 bits wide so that the bounds
	// checks cannot wrap.
	// The block at an offset: a value, or a view of a nested array or dictionary.
	Variant _get_at_ofs(uint64_t p_ofs, bool &r_err) const;
	// Element or entry count of the block at an offset; -1 for a plain value.
	int _size(uint64_t p_ofs) const;
	// The value under a key (an index for arrays) in the block at an offset;
	// r_err is set when the key is missing, of the wrong kind or undecodable.
	Variant _key_at_ofs(uint64_t p_ofs, const Variant &p_key, bool &r_err) const;

	// Falls back to the property of that name when the root has no such key.
	Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;

	Error pack(const Variant &p_data);
	int size() const { return _size(0); }
};

// A view of one array or dictionary block inside a container's buffer. It
// keeps the container alive and reads its current buffer.
class PackedDataContainerRef : public RefCounted {
	ZVCLASS(PackedDataContainerRef, RefCounted);

	friend class PackedDataContainer;

	Ref<PackedDataContainer> from;
	uint32_t offset = 0;

	Variant _iter_init(const Array &p_iter) const { return from->_iter_init_ofs(p_iter, offset); }
	Variant _iter_next(const Array &p_iter) const { return from->_iter_next_ofs(p_iter, offset); }
	Variant _iter_get(const Variant &p_iter) const { return from->_iter_get_ofs(p_iter, offset); }

protected:
	static void _bind_methods();

public:
	Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;
	int size() const { return from->_size(offset); }
};
