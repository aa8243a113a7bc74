#pragma once

// Globally unique identifiers, as the system's interfaces name classes,
// interfaces and folders.

#include "winhost_types.h"

typedef struct _GUID {
	DWORD Data1;
	WORD Data2;
	WORD Data3;
	BYTE Data4[8];
} GUID;

typedef GUID IID;
typedef GUID CLSID;
#define REFGUID const GUID &
#define REFIID const IID &
#define REFCLSID const CLSID &

inline bool operator==(const GUID &p_a, const GUID &p_b) {
	if (p_a.Data1 != p_b.Data1 || p_a.Data2 != p_b.Data2 || p_a.Data3 != p_b.Data3) {
		return false;
	}
	for (int i = 0; i < 8; i++) {
		if (p_a.Data4[i] != p_b.Data4[i]) {
			return false;
		}
	}
	return true;
}

static_assert(sizeof(GUID) == 16);
