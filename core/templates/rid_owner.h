#pragma once

// Owners of the objects behind RID handles.
//
// `RID_Alloc<T>` stores its objects in chunks of about 64 KiB that never move,
// each slot followed by a 32-bit validator: 0xFFFFFFFF marks a free slot, the high
// bit with a non-zero rest a reserved slot not yet initialised, and 1..0x7FFFFFFE a
// live one whose value must equal the validator in the handle. A stale or forged
// handle therefore gives null instead of reaching freed or foreign memory. Freed
// slots are reused last-freed-first.
//
// Thread safety: the plain variant belongs to one thread. The THREAD_SAFE variant
// serialises allocation and release with a mutex; its chunk arrays are allocated
// once for a fixed number of chunks so that lookups, which take no lock, never see
// them move. That fixed capacity is the element limit of the thread-safe variant.
//
// Objects still live when an allocator is destroyed are reported as leaked and
// their memory is released without running their destructors.

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/templates/raw_array.h"
#include "core/templates/rid.h"
#include "core/templates/safe_refcount.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class RID_AllocBase {
	// Process-wide source of validators, shared by every allocator.
	static AtomicCounter<uint64_t> base_id;

protected:
	static constexpr uint32_t VALIDATOR_FREE = 0xFFFFFFFF;
	static constexpr uint32_t VALIDATOR_UNINITIALIZED = 0x80000000;

	// Next validator of the process, from 1 to 0x7FFFFFFE. 0x7FFFFFFF is never used:
	// reserved, it would read as the free marker 0xFFFFFFFF.
	static uint32_t _gen_validator() { return uint32_t(base_id.increment() % 0x7FFFFFFE) + 1; }
	// Lets tests reach the wrap-around of the validator sequence.
	static void _set_validator_counter(uint64_t p_value) { base_id.set(p_value); }

	static void _report_element_limit(const char *p_function, const char *p_file, int p_line,
									  const char *p_description);
	static void _report_leaks(uint32_t p_count, const char *p_description);
	// Copies the "T = ..." part of a compiler-generated function signature into
	// r_buffer and returns it; used to name a type that has no description.
	static const char *_extract_type_name(const char *p_signature, char *r_buffer, size_t p_buffer_size);

public:
	// A new identifier from the same process-wide counter: distinct and increasing.
	static uint64_t _gen_id() { return base_id.increment(); }

	virtual ~RID_AllocBase() = default;
};

template <typename T, bool THREAD_SAFE = false>
class RID_Alloc : public RID_AllocBase {
	struct Slot {
		alignas(T) uint8_t data[sizeof(T)];
		uint32_t validator;
	};

	struct NoLock {
		void lock() const {}
		void unlock() const {}
	};
	using Lock = std::conditional_t<THREAD_SAFE, Mutex, NoLock>;

	// Holds the lock until the end of the scope.
	struct Locked {
		const Lock &lock;
		explicit Locked(const Lock &p_lock) : lock(p_lock) { lock.lock(); }
		~Locked() { lock.unlock(); }
	};

	static constexpr uint32_t CHUNK_BYTES = 65536;
	static constexpr uint32_t THREAD_SAFE_ELEMENT_LIMIT = 262144;

	Slot **chunks = nullptr;
	uint32_t **free_list_chunks = nullptr;
	uint32_t elements_in_chunk = sizeof(T) > CHUNK_BYTES ? 1 : uint32_t(CHUNK_BYTES / sizeof(T));
	// Slots allocated: written with a release store after the new chunk is in place,
	// read with an acquire load by lookups, which take no lock.
	uint32_t max_alloc = 0;
	// Slots in use; also the top of the free-slot stack.
	uint32_t alloc_count = 0;
	uint32_t chunk_limit = THREAD_SAFE ? THREAD_SAFE_ELEMENT_LIMIT / elements_in_chunk + 1 : 0;
	const char *description = nullptr;
	[[no_unique_address]] Lock mutex;

	static uint32_t _load_validator(const Slot &p_slot) { return __atomic_load_n(&p_slot.validator, __ATOMIC_ACQUIRE); }
	static void _store_validator(Slot &p_slot, uint32_t p_value) {
		__atomic_store_n(&p_slot.validator, p_value, __ATOMIC_RELEASE);
	}
	static T *_object(Slot &p_slot) { return std::launder(reinterpret_cast<T *>(p_slot.data)); }

	Slot &_slot(uint32_t p_index) const { return chunks[p_index / elements_in_chunk][p_index % elements_in_chunk]; }
	uint32_t &_free_list_entry(uint32_t p_position) const {
		return free_list_chunks[p_position / elements_in_chunk][p_position % elements_in_chunk];
	}

	static const char *_get_type_name() {
		static char buffer[sizeof(__PRETTY_FUNCTION__)];
		static const char *name = _extract_type_name(__PRETTY_FUNCTION__, buffer, sizeof(buffer));
		return name;
	}

	// Grows the plain variant's chunk arrays by one entry. False when memory ran out;
	// the arrays stay valid either way.
	bool _grow_chunk_arrays(uint32_t p_chunk_count) {
		return realloc_array(chunks, p_chunk_count) && realloc_array(free_list_chunks, p_chunk_count);
	}

	// Adds one chunk of free slots (lock held). False when memory ran out.
	bool _add_chunk() {
		const uint32_t chunk_index = max_alloc / elements_in_chunk;
		if constexpr (THREAD_SAFE) {
			if (!chunks || !free_list_chunks) {
				return false;
			}
		} else if (!_grow_chunk_arrays(chunk_index + 1)) {
			return false;
		}
		Slot *chunk = static_cast<Slot *>(Memory::alloc_static(sizeof(Slot) * elements_in_chunk));
		uint32_t *free_list = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * elements_in_chunk));
		if (!chunk || !free_list) {
			if (chunk) {
				Memory::free_static(chunk);
			}
			if (free_list) {
				Memory::free_static(free_list);
			}
			return false;
		}
		for (uint32_t i = 0; i < elements_in_chunk; i++) {
			chunk[i].validator = VALIDATOR_FREE;
			free_list[i] = max_alloc + i;
		}
		chunks[chunk_index] = chunk;
		free_list_chunks[chunk_index] = free_list;
		__atomic_store_n(&max_alloc, max_alloc + elements_in_chunk, __ATOMIC_RELEASE);
		return true;
	}

	// The slot a handle names when its validator matches, else null. In
	// initialising mode the slot must be reserved for exactly this handle.
	Slot *_lookup(const RID &p_rid, bool p_initialize) const {
		if (p_rid.is_null()) {
			return nullptr;
		}
		const uint32_t index = p_rid.get_local_index();
		if (index >= __atomic_load_n(&max_alloc, __ATOMIC_ACQUIRE)) {
			return nullptr;
		}
		Slot &slot = _slot(index);
		const uint32_t validator = uint32_t(p_rid.get_id() >> 32);
		const uint32_t current = _load_validator(slot);
		if (p_initialize) {
			if (!(current & VALIDATOR_UNINITIALIZED)) {
				ERR_FAIL_V_MSG(nullptr, "Initializing already initialized RID");
			}
			// A free slot is never reserved, whatever a forged handle says.
			if (current == VALIDATOR_FREE || (current & ~VALIDATOR_UNINITIALIZED) != validator) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to initialize the wrong RID");
			}
			return &slot;
		}
		if (current != validator) [[unlikely]] {
			if (current != VALIDATOR_FREE && (current & VALIDATOR_UNINITIALIZED)) {
				ERR_FAIL_V_MSG(nullptr, "Attempting to use an uninitialized RID");
			}
			return nullptr;
		}
		return &slot;
	}

	template <typename... Args>
	void _initialize(const RID &p_rid, Args &&...p_args) {
		Slot *mem = _lookup(p_rid, true);
		ERR_FAIL_NULL(mem);
		memnew_placement(mem->data, T(static_cast<Args &&>(p_args)...));
		_store_validator(*mem, uint32_t(p_rid.get_id() >> 32));
	}

public:
	// Reserves a slot and returns its handle; the slot is unusable until
	// initialize_rid. RID() when the element limit is reached or memory ran out.
	RID _allocate_rid() {
		mutex.lock();
		if (alloc_count == max_alloc) {
			if (THREAD_SAFE && max_alloc / elements_in_chunk == chunk_limit) {
				mutex.unlock();
				_report_element_limit(FUNCTION_STR, __FILE__, __LINE__, description);
				return RID();
			}
			if (!_add_chunk()) {
				mutex.unlock();
				return RID();
			}
		}
		const uint32_t index = _free_list_entry(alloc_count);
		const uint32_t validator = _gen_validator();
		_store_validator(_slot(index), validator | VALIDATOR_UNINITIALIZED);
		alloc_count++;
		mutex.unlock();
		return RID::from_uint64((uint64_t(validator) << 32) | index);
	}

	RID allocate_rid() { return _allocate_rid(); }

	RID make_rid() {
		const RID rid = _allocate_rid();
		if (rid.is_valid()) {
			initialize_rid(rid);
		}
		return rid;
	}

	RID make_rid(const T &p_value) {
		const RID rid = _allocate_rid();
		if (rid.is_valid()) {
			initialize_rid(rid, p_value);
		}
		return rid;
	}

	void initialize_rid(const RID &p_rid) { _initialize(p_rid); }
	void initialize_rid(const RID &p_rid, const T &p_value) { _initialize(p_rid, p_value); }

	// Null for the null handle, for stale and foreign handles, and (with a report)
	// for a handle that is reserved but not initialised.
	T *get_or_null(const RID &p_rid) const {
		Slot *slot = _lookup(p_rid, false);
		return slot ? _object(*slot) : nullptr;
	}

	bool owns(const RID &p_rid) const {
		Locked locked(mutex);
		const uint32_t index = p_rid.get_local_index();
		return p_rid.is_valid() && index < max_alloc && _load_validator(_slot(index)) == uint32_t(p_rid.get_id() >> 32);
	}

	// Destroys the object and releases its slot; refuses stale, reserved and
	// foreign handles with a report.
	void free(const RID &p_rid) {
		Locked locked(mutex);
		const uint32_t index = p_rid.get_local_index();
		if (index >= max_alloc) {
			ERR_FAIL();
		}
		Slot &slot = _slot(index);
		const uint32_t current = _load_validator(slot);
		if (current & VALIDATOR_UNINITIALIZED) {
			ERR_FAIL_MSG("Attempted to free an uninitialized or invalid RID");
		}
		if (current != uint32_t(p_rid.get_id() >> 32)) {
			ERR_FAIL();
		}
		_object(slot)->~T();
		_store_validator(slot, VALIDATOR_FREE);
		alloc_count--;
		_free_list_entry(alloc_count) = index;
	}

	uint32_t get_rid_count() const {
		Locked locked(mutex);
		return alloc_count;
	}

	// The type name used in messages; the text must outlive the allocator.
	void set_description(const char *p_description) { description = p_description; }

	RID_Alloc() {
		if constexpr (THREAD_SAFE) {
			chunks = static_cast<Slot **>(Memory::alloc_static(sizeof(Slot *) * chunk_limit));
			free_list_chunks = static_cast<uint32_t **>(Memory::alloc_static(sizeof(uint32_t *) * chunk_limit));
		}
	}

	RID_Alloc(const RID_Alloc &) = delete;
	RID_Alloc &operator=(const RID_Alloc &) = delete;

	~RID_Alloc() override {
		if (alloc_count != 0) {
			_report_leaks(alloc_count, description ? description : _get_type_name());
		}
		const uint32_t chunk_count = max_alloc / elements_in_chunk;
		for (uint32_t i = 0; i < chunk_count; i++) {
			Memory::free_static(chunks[i]);
			Memory::free_static(free_list_chunks[i]);
		}
		if (chunks) {
			Memory::free_static(chunks);
		}
		if (free_list_chunks) {
			Memory::free_static(free_list_chunks);
		}
	}
};

// Objects stored by value.
template <typename T, bool THREAD_SAFE = false>
class RID_Owner {
	RID_Alloc<T, THREAD_SAFE> alloc;

public:
	RID allocate_rid() { return alloc.allocate_rid(); }
	RID make_rid() { return alloc.make_rid(); }
	RID make_rid(const T &p_value) { return alloc.make_rid(p_value); }
	void initialize_rid(const RID &p_rid) { alloc.initialize_rid(p_rid); }
	void initialize_rid(const RID &p_rid, const T &p_value) { alloc.initialize_rid(p_rid, p_value); }
	T *get_or_null(const RID &p_rid) const { return alloc.get_or_null(p_rid); }
	bool owns(const RID &p_rid) const { return alloc.owns(p_rid); }
	void free(const RID &p_rid) { alloc.free(p_rid); }
	uint32_t get_rid_count() const { return alloc.get_rid_count(); }
	void set_description(const char *p_description) { alloc.set_description(p_description); }
};

// Pointers stored; the owner never deletes the pointed-to objects.
template <typename T, bool THREAD_SAFE = false>
class RID_PtrOwner {
	RID_Alloc<T *, THREAD_SAFE> alloc;

public:
	RID allocate_rid() { return alloc.allocate_rid(); }
	RID make_rid(T *p_ptr) { return alloc.make_rid(p_ptr); }
	void initialize_rid(const RID &p_rid, T *p_ptr) { alloc.initialize_rid(p_rid, p_ptr); }

	T *get_or_null(const RID &p_rid) const {
		T **ptr = alloc.get_or_null(p_rid);
		return ptr ? *ptr : nullptr;
	}

	// Stores another pointer under a live handle.
	void replace(const RID &p_rid, T *p_new_ptr) {
		T **ptr = alloc.get_or_null(p_rid);
		ERR_FAIL_NULL(ptr);
		*ptr = p_new_ptr;
	}

	bool owns(const RID &p_rid) const { return alloc.owns(p_rid); }
	void free(const RID &p_rid) { alloc.free(p_rid); }
	uint32_t get_rid_count() const { return alloc.get_rid_count(); }
	void set_description(const char *p_description) { alloc.set_description(p_description); }
};
