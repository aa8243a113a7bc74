// The provider and version of the display adapter's driver. The adapter's entry
// under the display class of the registry answers first; the management
// service's signed-driver table is asked only when the registry has none. A
// found answer is kept for the rest of the run, as drivers do not change under
// a running program.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"
#include "servers/rendering_server.h"

#include <oleauto.h>
#include <wbemidl.h>
#include <winreg.h>

namespace os_windows_video_driver_local {

constexpr DWORD VALUE_BUFFER_BYTES = 4096;
constexpr DWORD KEY_NAME_LENGTH = 260;
constexpr long QUERY_TIMEOUT_MS = 5000;

// The adapter's driver as one subkey of the display class describes it; empty
// unless the subkey is the adapter's and names a version.
Vector<String> driver_of_class_entry(HKEY p_class_key, const WCHAR *p_entry, const String &p_adapter_name) {
	HKEY entry;
	if (RegOpenKeyExW(p_class_key, p_entry, 0, KEY_QUERY_VALUE, &entry) != ERROR_SUCCESS) {
		return Vector<String>();
	}
	String description = WindowsUtils::read_registry_string(entry, u"DriverDesc", VALUE_BUFFER_BYTES);
	if (description.is_empty()) {
		description =
				WindowsUtils::read_registry_string(entry, u"HardwareInformation.AdapterString", VALUE_BUFFER_BYTES);
	}
	Vector<String> result;
	if (description == p_adapter_name) {
		const String provider = WindowsUtils::read_registry_string(entry, u"ProviderName", VALUE_BUFFER_BYTES);
		const String version = WindowsUtils::read_registry_string(entry, u"DriverVersion", VALUE_BUFFER_BYTES);
		if (!version.is_empty()) {
			result.push_back(provider);
			result.push_back(version);
		}
	}
	RegCloseKey(entry);
	return result;
}

Vector<String> driver_from_registry(const String &p_adapter_name) {
	HKEY class_key;
	const Char16String path(u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}");
	if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WindowsUtils::wide(path), 0, KEY_READ, &class_key) != ERROR_SUCCESS) {
		return Vector<String>();
	}
	Vector<String> result;
	WCHAR name[KEY_NAME_LENGTH];
	for (DWORD index = 0; result.is_empty(); index++) {
		DWORD length = KEY_NAME_LENGTH;
		const LSTATUS status = RegEnumKeyExW(class_key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
		// A name too long for the buffer is no adapter entry; the walk goes on past it.
		if (status == ERROR_MORE_DATA) {
			continue;
		}
		if (status != ERROR_SUCCESS) {
			break;
		}
		result = driver_of_class_entry(class_key, name, p_adapter_name);
	}
	RegCloseKey(class_key);
	return result;
}

// The text as a quoted query literal: quotes and backslashes in an adapter name
// must neither end the literal early nor change the query.
String quote_query_literal(const String &p_text) {
	return "\"" + p_text.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

BSTR make_bstr(const String &p_text) {
	const Char16String text = p_text.utf16();
	return SysAllocString(WindowsUtils::wide(text));
}

// A property of a query result when it is a non-empty string.
String string_property(IWbemClassObject *p_object, const char16_t *p_name) {
	VARIANT value;
	VariantInit(&value);
	const Char16String name(p_name);
	String text;
	if (SUCCEEDED(p_object->Get(WindowsUtils::wide(name), 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR &&
		value.bstrVal) {
		text = WindowsUtils::from_wide(value.bstrVal);
	}
	VariantClear(&value);
	return text;
}

// [provider, version] of the first signed driver of the adapter; both empty when there is none.
Vector<String> query_signed_driver(IWbemServices *p_services, const String &p_adapter_name) {
	BSTR language = make_bstr("WQL");
	BSTR query =
			make_bstr("SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = " + quote_query_literal(p_adapter_name));
	IEnumWbemClassObject *results = nullptr;
	const HRESULT hr = p_services->ExecQuery(language, query, WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY,
											 nullptr, &results);
	SysFreeString(query);
	SysFreeString(language);
	String provider;
	String version;
	if (SUCCEEDED(hr) && results) {
		IWbemClassObject *driver = nullptr;
		ULONG returned = 0;
		results->Next(QUERY_TIMEOUT_MS, 1, &driver, &returned);
		if (returned == 1 && driver) {
			provider = string_property(driver, u"DriverName");
			if (provider.is_empty()) {
				provider = string_property(driver, u"DriverProviderName");
			}
			version = string_property(driver, u"DriverVersion");
			provider = provider.is_empty() ? String("Unknown") : provider;
			version = version.is_empty() ? String("Unknown") : version;
			driver->Release();
		}
		results->Release();
	}
	Vector<String> result;
	result.push_back(provider);
	result.push_back(version);
	return result;
}

// Empty when the service cannot be reached.
Vector<String> driver_from_management_service(const String &p_adapter_name) {
	IWbemLocator *locator = nullptr;
	if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
								reinterpret_cast<LPVOID *>(&locator)))) {
		return Vector<String>();
	}
	BSTR namespace_path = make_bstr("root\\CIMV2");
	IWbemServices *services = nullptr;
	const HRESULT hr =
			locator->ConnectServer(namespace_path, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services);
	SysFreeString(namespace_path);
	locator->Release();
	if (FAILED(hr) || !services) {
		return Vector<String>();
	}
	Vector<String> result = query_signed_driver(services, p_adapter_name);
	services->Release();
	return result;
}

} // namespace os_windows_video_driver_local

Vector<String> OS_Windows::get_video_adapter_driver_info() const {
	const RenderingServer *rendering_server = RenderingServer::get_singleton();
	if (!rendering_server) {
		return Vector<String>();
	}
	const String adapter_name = rendering_server->get_video_adapter_name();
	if (adapter_name.is_empty()) {
		return Vector<String>();
	}
	if (!video_adapter_driver_info.is_empty()) {
		return video_adapter_driver_info;
	}
	video_adapter_driver_info = os_windows_video_driver_local::driver_from_registry(adapter_name);
	if (video_adapter_driver_info.is_empty()) {
		video_adapter_driver_info = os_windows_video_driver_local::driver_from_management_service(adapter_name);
	}
	return video_adapter_driver_info;
}
