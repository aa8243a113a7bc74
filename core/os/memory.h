#pragma once

// The engine allocator: every heap allocation of the engine goes through Memory.
//
// A thin layer over the runtime's malloc family. A block may carry a 16-byte
// header in front of the caller's memory: bytes 0-7 hold the byte count last
// requested, bytes 8-15 are free for the caller (memnew_arr keeps its element
// count there). A block must be resized and freed with the header flag it was
// allocated with. A failed allocation prints one error and yields null; nothing
// is thrown. All operations are thread-safe.
//
// Objects are made with memnew (null, without running the constructor, when the
// allocation fails) and destroyed with memdelete. For classes derived from
// Object, memnew runs postinitialize_handler and memdelete asks
// predelete_handler first; both are defined by the object model.

#include "core/error/error_macros.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

class Memory {
public:
	static constexpr size_t HEADER_SIZE = 16;

	static void *alloc_static(size_t p_bytes, bool p_header = false);
	static void *alloc_static_zeroed(size_t p_bytes, bool p_header = false);
	static void *realloc_static(void *p_memory, size_t p_bytes, bool p_header = false);
	static void free_static(void *p_ptr, bool p_header = false);

	// Blocks allocated and not yet freed, process-wide. Tests compare it before
	// and after an operation to find leaks.
	static int64_t get_blocks_in_use();

	// Failure injection for tests: after p_successes more successful runtime
	// allocations (alloc, zeroed alloc or a resize to a non-zero size), the next
	// one fails as if the runtime had run out of memory; then allocation returns
	// to normal. A negative value switches a pending failure off.
	static void fail_allocation_after(int64_t p_successes);
};

// Tag of the engine's placement allocation: `::new (DefaultAllocator{}) T(...)`.
struct DefaultAllocator {
	static void *alloc(size_t p_bytes) { return Memory::alloc_static(p_bytes); }
	static void free(void *p_ptr) { Memory::free_static(p_ptr); }
};

// Non-throwing, so a null result skips the constructor and yields null.
void *operator new(size_t p_bytes, DefaultAllocator) noexcept;
void operator delete(void *p_ptr, DefaultAllocator) noexcept;

class Object;

// Defined by the object model. The void * overloads serve every other class:
// a pointer to a class derived from Object converts to Object * by preference.
void postinitialize_handler(Object *p_object);
bool predelete_handler(Object *p_object);
inline void postinitialize_handler(void *) {}
inline bool predelete_handler(void *) {
	return true;
}

template <typename T>
T *_post_initialize(T *p_object) {
	if (p_object) {
		postinitialize_handler(p_object);
	}
	return p_object;
}

#define memnew(m_class) _post_initialize(::new (DefaultAllocator{}) m_class)
#define memnew_placement(m_placement, m_class) ::new (m_placement) m_class

// Destroys and frees an object made with memnew; nothing for null. An Object
// whose pre-delete step refuses stays alive.
template <typename T>
void memdelete(T *p_class) {
	if (!p_class || !predelete_handler(p_class)) {
		return;
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	Memory::free_static(p_class, false);
}

template <typename T>
void memdelete_object(T *p_class) {
	memdelete(p_class);
}

// Destroys an object whose memory came from allocator A (A::free releases it).
template <typename T, typename A>
void memdelete_allocator(T *p_class) {
	if (!p_class || !predelete_handler(p_class)) {
		return;
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	A::free(p_class);
}

// Element count kept in header bytes 8-15 of an array made by memnew_arr.
inline uint64_t *_memarr_count(void *p_first) {
	return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_first) - sizeof(uint64_t));
}

// n default-constructed elements in one block with the header; null on failure.
template <typename T>
T *memnew_arr_template(size_t p_elements) {
	if (p_elements == 0) {
		return nullptr;
	}
	// A count whose byte size overflows fails like an exhausted allocator.
	void *mem = p_elements <= SIZE_MAX / sizeof(T) ? Memory::alloc_static(p_elements * sizeof(T), true) : nullptr;
	ERR_FAIL_NULL_V(mem, nullptr);
	*_memarr_count(mem) = p_elements;
	T *elements = static_cast<T *>(mem);
	if constexpr (!std::is_trivially_constructible_v<T>) {
		for (size_t i = 0; i < p_elements; i++) {
			::new (&elements[i]) T;
		}
	}
	return elements;
}

#define memnew_arr(m_class, m_count) memnew_arr_template<m_class>(m_count)

template <typename T>
size_t memarr_len(const T *p_class) {
	return *_memarr_count(const_cast<T *>(p_class));
}

template <typename T>
void memdelete_arr(T *p_class) {
	if (!p_class) {
		return;
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		const uint64_t count = *_memarr_count(p_class);
		for (uint64_t i = 0; i < count; i++) {
			p_class[i].~T();
		}
	}
	Memory::free_static(p_class, true);
}

// Element allocator of the containers that allocate one element at a time:
// alloc constructs (null on failure), free destroys and releases.
template <typename T>
class DefaultTypedAllocator {
public:
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		return memnew(T(static_cast<Args &&>(p_args)...));
	}
	void free(T *p_object) { memdelete(p_object); }
};
