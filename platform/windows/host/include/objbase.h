#pragma once

// COM start-up and the task allocator through which system functions hand
// out memory that the caller frees.

#include "combaseapi.h"
