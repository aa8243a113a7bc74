#pragma once

// Property values: the tagged union that property stores hand out.

#include "combaseapi.h"

typedef unsigned short VARTYPE;

#define VT_EMPTY 0
#define VT_LPWSTR 31

typedef struct tagPROPVARIANT {
	VARTYPE vt;
	WORD wReserved1;
	WORD wReserved2;
	WORD wReserved3;
	union {
		LPWSTR pwszVal;
		ULONGLONG uhVal;
		LPVOID byref;
	};
} PROPVARIANT;

inline void PropVariantInit(PROPVARIANT *pvar) {
	std::memset(pvar, 0, sizeof(PROPVARIANT));
}

// Frees what the value owns (a VT_LPWSTR text comes from CoTaskMemAlloc) and empties it.
HRESULT PropVariantClear(PROPVARIANT *pvar);

static_assert(sizeof(PROPVARIANT) == 16);
