#pragma once

// ElementPool: the default element store of HashMap, owned by one map.
//
// Elements are carved from chunks that double in size (1, 2, 4 ... up to
// MAX_CHUNK_CELLS elements), so a small map pays about one allocation per
// doubling and a large one one per MAX_CHUNK_CELLS elements; reserve makes the
// next chunk as large as a known count needs, so that count costs one. The elements
// sit packed together instead of scattered among the allocator's other
// blocks. An element's address never changes. Freed elements are reused
// last-freed-first; chunks go back to the allocator only when the pool is
// destroyed. Not thread-safe.
//
// Running out of memory makes alloc return null (the allocator has reported it).

#include "core/os/memory.h"

#include <cstddef>
#include <cstdint>

template <typename T>
class ElementPool {
	union Cell {
		Cell *next_free;
		alignas(T) unsigned char storage[sizeof(T)];
	};
	// A chunk starts with the link to the previous chunk, padded to the cells' alignment.
	static constexpr size_t CHUNK_HEADER = (sizeof(void *) + alignof(Cell) - 1) / alignof(Cell) * alignof(Cell);
	static_assert(alignof(Cell) <= 16, "chunks are only as aligned as the allocator's blocks");

	Cell *free_cells = nullptr;
	Cell *fresh_cells = nullptr;
	uint32_t fresh_count = 0;
	uint32_t free_count = 0;
	uint32_t next_chunk_cells = 1;
	// Cells the next chunk must have at least, set by reserve.
	uint32_t reserved_cells = 0;
	void *last_chunk = nullptr;

	bool _add_chunk() {
		const uint32_t cells = reserved_cells > next_chunk_cells ? reserved_cells : next_chunk_cells;
		uint8_t *chunk = static_cast<uint8_t *>(Memory::alloc_static(CHUNK_HEADER + sizeof(Cell) * size_t(cells)));
		if (!chunk) {
			return false;
		}
		*reinterpret_cast<void **>(chunk) = last_chunk;
		last_chunk = chunk;
		fresh_cells = reinterpret_cast<Cell *>(chunk + CHUNK_HEADER);
		fresh_count = cells;
		reserved_cells = 0;
		if (next_chunk_cells < MAX_CHUNK_CELLS) {
			next_chunk_cells *= 2;
		}
		return true;
	}

public:
	static constexpr uint32_t MAX_CHUNK_CELLS = 256;

	// A constructed element, or null when memory ran out.
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		Cell *cell = free_cells;
		if (cell) {
			free_cells = cell->next_free;
			free_count--;
		} else {
			if (fresh_count == 0 && !_add_chunk()) {
				return nullptr;
			}
			cell = fresh_cells++;
			fresh_count--;
		}
		return memnew_placement(cell->storage, T(static_cast<Args &&>(p_args)...));
	}

	void free(T *p_element) {
		p_element->~T();
		Cell *cell = reinterpret_cast<Cell *>(p_element);
		cell->next_free = free_cells;
		free_cells = cell;
		free_count++;
	}

	// Lets the next p_count allocations take cells that exist or one new chunk. Allocates nothing.
	void reserve(uint32_t p_count) {
		const uint32_t ready = free_count + fresh_count;
		if (p_count > ready) {
			reserved_cells = p_count - ready;
		}
	}

	ElementPool() = default;
	ElementPool(const ElementPool &) = delete;
	ElementPool &operator=(const ElementPool &) = delete;
	// The elements move with their chunks: a map being moved hands both over.
	ElementPool(ElementPool &&p_other)
		: free_cells(p_other.free_cells), fresh_cells(p_other.fresh_cells), fresh_count(p_other.fresh_count),
		  free_count(p_other.free_count), next_chunk_cells(p_other.next_chunk_cells),
		  reserved_cells(p_other.reserved_cells), last_chunk(p_other.last_chunk) {
		p_other.free_cells = nullptr;
		p_other.fresh_cells = nullptr;
		p_other.fresh_count = 0;
		p_other.free_count = 0;
		p_other.next_chunk_cells = 1;
		p_other.reserved_cells = 0;
		p_other.last_chunk = nullptr;
	}
	// Frees the chunks; the elements in them must already be freed.
	~ElementPool() {
		while (last_chunk) {
			void *previous = *static_cast<void **>(last_chunk);
			Memory::free_static(last_chunk);
			last_chunk = previous;
		}
	}
};
