#pragma once

// The task allocator through which system functions hand out memory that the
// caller frees.

#include "guiddef.h"

void *CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
