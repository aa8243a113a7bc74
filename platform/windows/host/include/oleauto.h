#pragma once

// Automation strings and values: length-prefixed strings (BSTR) and the tagged
// union that automation interfaces hand out.

#include "combaseapi.h"

typedef WCHAR OLECHAR;
typedef OLECHAR *BSTR;
typedef unsigned short VARTYPE;

#define VT_EMPTY 0
#define VT_NULL 1
#define VT_I4 3
#define VT_BSTR 8

typedef struct tagVARIANT {
	VARTYPE vt;
	WORD wReserved1;
	WORD wReserved2;
	WORD wReserved3;
	union {
		LONG lVal;
		BSTR bstrVal;
		struct {
			PVOID pvRecord;
			PVOID pRecInfo;
		} brecVal;
	};
} VARIANT;

static_assert(sizeof(VARIANT) == 24);

// A new string holding a copy of the text; null when the text is null.
BSTR SysAllocString(const OLECHAR *psz);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
void VariantInit(VARIANT *pvarg);
// Frees what the value owns (a VT_BSTR string) and empties it.
HRESULT VariantClear(VARIANT *pvarg);
