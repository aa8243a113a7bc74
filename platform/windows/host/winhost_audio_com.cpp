// COM basics of the host layer: identifiers, apartments, class activation and
// property values (the task allocator is with the known folders). Only the classes the host layer serves
// can be created.

#include "winhost.h"

#include <windows.h>

#include <audioclient.h>
#include <functiondiscoverykeys_devpkey.h>
#include <ksmedia.h>
#include <mmdeviceapi.h>
#include <wbemidl.h>

namespace winhost {
IUnknown *create_audio_enumerator();
IUnknown *create_wbem_locator();
} // namespace winhost

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID CLSID_MMDeviceEnumerator = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
const IID IID_IMMDeviceEnumerator = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
const IID IID_IMMNotificationClient = {0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}};
const IID IID_IAudioClient = {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}};
const IID IID_IAudioClient2 = {0x726778CD, 0xF60A, 0x4EDA, {0x82, 0xDE, 0xE4, 0x76, 0x10, 0xCD, 0x78, 0xAA}};
const IID IID_IAudioClient3 = {0x7ED4EE07, 0x8E67, 0x4CD4, {0x8C, 0x1A, 0x2B, 0x7A, 0x59, 0x87, 0xAD, 0x42}};
const IID IID_IAudioRenderClient = {0xF294ACFC, 0x3146, 0x4483, {0xA7, 0xBF, 0xAD, 0xDC, 0xA7, 0xC2, 0x60, 0xE2}};
const IID IID_IAudioCaptureClient = {0xC8ADBD64, 0xE71E, 0x48A0, {0xA4, 0xDE, 0x18, 0x5C, 0x39, 0x5C, 0xD3, 0x17}};
const PROPERTYKEY PKEY_Device_FriendlyName = {
		{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};
const GUID KSDATAFORMAT_SUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
		0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace winhost_audio_com_local {
// Apartments entered and not yet left on this thread.
thread_local int apartments = 0;
} // namespace winhost_audio_com_local

HRESULT CoInitializeEx(LPVOID, DWORD) {
	return winhost_audio_com_local::apartments++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
	if (winhost_audio_com_local::apartments > 0) {
		winhost_audio_com_local::apartments--;
	}
}

namespace winhost {
int com_apartments_open() {
	return winhost_audio_com_local::apartments;
}
} // namespace winhost

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD, REFIID riid, LPVOID *ppv) {
	if (!ppv) {
		return E_POINTER;
	}
	*ppv = nullptr;
	if (winhost::injected_failure("CoCreateInstance")) {
		return HRESULT(GetLastError());
	}
	IUnknown *object = nullptr;
	if (!pUnkOuter && IsEqualGUID(rclsid, CLSID_MMDeviceEnumerator)) {
		object = winhost::create_audio_enumerator();
	} else if (!pUnkOuter && IsEqualGUID(rclsid, CLSID_WbemLocator)) {
		object = winhost::create_wbem_locator();
	} else {
		return REGDB_E_CLASSNOTREG;
	}
	HRESULT hr = object->QueryInterface(riid, ppv);
	object->Release();
	return hr;
}

HRESULT PropVariantClear(PROPVARIANT *pvar) {
	if (!pvar) {
		return E_INVALIDARG;
	}
	if (pvar->vt == VT_LPWSTR) {
		CoTaskMemFree(pvar->pwszVal);
	}
	PropVariantInit(pvar);
	return S_OK;
}
