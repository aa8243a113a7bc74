#pragma once

// The management service (WMI): a locator that connects to a namespace, the
// namespace's query call, the forward enumeration of its results and a
// result's named properties. Only the methods the engine calls are declared,
// so these interfaces are shorter than the system's: the host layer is never
// loaded into a Windows process, and the compile-only check against the
// Windows headers covers the signatures.

#include "combaseapi.h"
#include "oleauto.h"

typedef long CIMTYPE;

struct IWbemContext;

typedef enum tag_WBEM_GENERIC_FLAG_TYPE {
	WBEM_FLAG_RETURN_IMMEDIATELY = 0x10,
	WBEM_FLAG_FORWARD_ONLY = 0x20,
} WBEM_GENERIC_FLAG_TYPE;

#define WBEM_S_NO_ERROR ((HRESULT)0L)
#define WBEM_S_FALSE ((HRESULT)1L)
#define WBEM_E_NOT_FOUND ((HRESULT)0x80041002L)
#define WBEM_E_INVALID_NAMESPACE ((HRESULT)0x8004100EL)
#define WBEM_E_INVALID_CLASS ((HRESULT)0x80041010L)
#define WBEM_E_INVALID_QUERY ((HRESULT)0x80041017L)
#define WBEM_E_INVALID_QUERY_TYPE ((HRESULT)0x80041018L)

struct IWbemClassObject : public IUnknown {
	virtual HRESULT STDMETHODCALLTYPE Get(LPCWSTR wszName, long lFlags, VARIANT *pVal, CIMTYPE *pType,
										  long *plFlavor) = 0;
};

struct IEnumWbemClassObject : public IUnknown {
	// Up to uCount objects, waiting at most lTimeout milliseconds; WBEM_S_FALSE
	// when fewer came back.
	virtual HRESULT STDMETHODCALLTYPE Next(long lTimeout, ULONG uCount, IWbemClassObject **apObjects,
										   ULONG *puReturned) = 0;
};

struct IWbemServices : public IUnknown {
	virtual HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, long lFlags,
												IWbemContext *pCtx, IEnumWbemClassObject **ppEnum) = 0;
};

struct IWbemLocator : public IUnknown {
	virtual HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR strNetworkResource, const BSTR strUser,
													const BSTR strPassword, const BSTR strLocale, long lSecurityFlags,
													const BSTR strAuthority, IWbemContext *pCtx,
													IWbemServices **ppNamespace) = 0;
};

extern const CLSID CLSID_WbemLocator;
extern const IID IID_IWbemLocator;
