#pragma once

// The native system interface's types (status codes, I/O status records).

#include "winhost_types.h"
