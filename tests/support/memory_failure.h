#pragma once

#include "core/os/memory.h"

// Makes one engine allocation fail, after p_successes more allocations succeed,
// for the life of the scope; a failure not reached by then is switched off.
class AllocationFailureScope {
public:
	explicit AllocationFailureScope(int64_t p_successes = 0) { Memory::fail_allocation_after(p_successes); }
	~AllocationFailureScope() { Memory::fail_allocation_after(-1); }
	AllocationFailureScope(const AllocationFailureScope &) = delete;
	AllocationFailureScope &operator=(const AllocationFailureScope &) = delete;
};
