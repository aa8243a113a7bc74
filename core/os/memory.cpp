#include "core/os/memory.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int64_t> blocks_in_use{0};
// Runtime allocations left before an injected failure; negative when none is pending.
std::atomic<int64_t> failure_countdown{-1};

bool injected_failure() {
	if (failure_countdown.load(std::memory_order_relaxed) < 0) [[likely]] {
		return false;
	}
	return failure_countdown.fetch_sub(1, std::memory_order_relaxed) == 0;
}

// Size of the runtime block, or 0 when adding the header overflows.
size_t runtime_size(size_t p_bytes, bool p_header) {
	if (!p_header) {
		return p_bytes;
	}
	return p_bytes > SIZE_MAX - Memory::HEADER_SIZE ? 0 : p_bytes + Memory::HEADER_SIZE;
}

void *finish_block(void *p_block, size_t p_bytes, bool p_header) {
	blocks_in_use.fetch_add(1, std::memory_order_relaxed);
	if (!p_header) {
		return p_block;
	}
	*static_cast<uint64_t *>(p_block) = p_bytes;
	return static_cast<uint8_t *>(p_block) + Memory::HEADER_SIZE;
}

} // namespace

void *Memory::alloc_static(size_t p_bytes, bool p_header) {
	const size_t total = runtime_size(p_bytes, p_header);
	void *mem = (p_header && total == 0) || injected_failure() ? nullptr : malloc(total);
	ERR_FAIL_NULL_V(mem, nullptr);
	return finish_block(mem, p_bytes, p_header);
}

void *Memory::alloc_static_zeroed(size_t p_bytes, bool p_header) {
	const size_t total = runtime_size(p_bytes, p_header);
	void *mem = (p_header && total == 0) || injected_failure() ? nullptr : calloc(1, total);
	ERR_FAIL_NULL_V(mem, nullptr);
	return finish_block(mem, p_bytes, p_header);
}

void *Memory::realloc_static(void *p_memory, size_t p_bytes, bool p_header) {
	if (p_memory == nullptr) {
		return alloc_static(p_bytes, p_header);
	}
	if (!p_header) {
		void *mem = p_bytes > 0 && injected_failure() ? nullptr : realloc(p_memory, p_bytes);
		ERR_FAIL_COND_V(mem == nullptr && p_bytes > 0, nullptr);
		if (mem == nullptr) {
			// A zero-size resize released the block.
			blocks_in_use.fetch_sub(1, std::memory_order_relaxed);
		}
		return mem;
	}
	uint8_t *block = static_cast<uint8_t *>(p_memory) - HEADER_SIZE;
	if (p_bytes == 0) {
		free(block);
		blocks_in_use.fetch_sub(1, std::memory_order_relaxed);
		return nullptr;
	}
	*reinterpret_cast<uint64_t *>(block) = p_bytes;
	const size_t total = runtime_size(p_bytes, true);
	void *mem = total == 0 || injected_failure() ? nullptr : realloc(block, total);
	ERR_FAIL_NULL_V(mem, nullptr);
	*static_cast<uint64_t *>(mem) = p_bytes;
	return static_cast<uint8_t *>(mem) + HEADER_SIZE;
}

void Memory::free_static(void *p_ptr, bool p_header) {
	ERR_FAIL_NULL(p_ptr);
	free(p_header ? static_cast<uint8_t *>(p_ptr) - HEADER_SIZE : p_ptr);
	blocks_in_use.fetch_sub(1, std::memory_order_relaxed);
}

int64_t Memory::get_blocks_in_use() {
	return blocks_in_use.load(std::memory_order_relaxed);
}

void Memory::fail_allocation_after(int64_t p_successes) {
	failure_countdown.store(p_successes < 0 ? -1 : p_successes, std::memory_order_relaxed);
}

void *operator new(size_t p_bytes, DefaultAllocator) noexcept {
	return Memory::alloc_static(p_bytes);
}

void operator delete(void *p_ptr, DefaultAllocator) noexcept {
	Memory::free_static(p_ptr);
}
