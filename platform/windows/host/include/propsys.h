#pragma once

// Property keys and the property store of a device.

#include "propidl.h"

typedef struct _tagpropertykey {
	GUID fmtid;
	DWORD pid;
} PROPERTYKEY;
typedef const PROPERTYKEY &REFPROPERTYKEY;

#define STGM_READ 0x00000000L

struct IPropertyStore : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetCount(DWORD *cProps) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetAt(DWORD iProp, PROPERTYKEY *pkey) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT *pv) = 0;
	virtual HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY key, const PROPVARIANT &propvar) = 0;
	virtual HRESULT STDMETHODCALLTYPE Commit() = 0;
};

static_assert(sizeof(PROPERTYKEY) == 20);
