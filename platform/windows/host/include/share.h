#pragma once

// The C run-time library's sharing modes for streams opened with _wfsopen.

#include "winhost_types.h"

#include <cstdio>

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

// Opens a buffered stream on a Windows path with a sharing mode; modes "rb",
// "wb", "rb+" and "wb+". Null with errno set on failure (EACCES for a sharing
// conflict).
FILE *_wfsopen(const WCHAR *p_filename, const WCHAR *p_mode, int p_shflag);
