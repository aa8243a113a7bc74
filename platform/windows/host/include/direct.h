#pragma once

// The run-time library's directory functions.

#include "winhost_types.h"

int _wchdir(const WCHAR *p_path);
