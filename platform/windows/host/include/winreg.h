#pragma once

// The registry: keys under the predefined roots, holding named string values.
// On this host it is an in-memory tree that starts with what the machine tells
// of its processor and board and that tests may rewrite.

#include "winhost_types.h"

typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;
typedef BYTE *LPBYTE;
typedef FILETIME *PFILETIME;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define KEY_QUERY_VALUE (0x0001)
#define KEY_ENUMERATE_SUB_KEYS (0x0008)
#define KEY_READ (0x20019)
#define REG_SZ (1)
#define RRF_RT_REG_SZ 0x00000002

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
						 LPDWORD lpcbData);
LSTATUS RegCloseKey(HKEY hKey);
// The name of a key's subkey by position, in name order; ERROR_NO_MORE_ITEMS past
// the last one. The class and the write time are never filled in.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
					  LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
// A value of a key or of one of its subkeys, restricted to the types the flags
// allow; a string comes back with its terminator.
LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
					 LPDWORD pcbData);
