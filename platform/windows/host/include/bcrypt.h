#pragma once

// The system's cryptographic random generator.

#include "winhost_types.h"

typedef void *BCRYPT_ALG_HANDLE;
typedef unsigned char *PUCHAR;

#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x00000002

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags);
