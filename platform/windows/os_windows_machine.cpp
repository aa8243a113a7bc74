// What the machine tells of itself through the registry (its model and
// processor, the user's graphics preference) and the user's standard folders.

#include "platform/windows/os_windows.h"

#include "platform/windows/windows_utils.h"

#include <shlobj.h>
#include <winreg.h>

// Reports with the condition as the system headers expand it.
#define OS_WINDOWS_MACHINE_FAIL_COND_V(m_cond, m_retval) ERR_FAIL_COND_V(m_cond, m_retval)

namespace os_windows_machine_local {

constexpr DWORD VALUE_BUFFER_BYTES = 256;

String read_string_value(HKEY p_key, const char16_t *p_name) {
	return WindowsUtils::read_registry_string(p_key, p_name, VALUE_BUFFER_BYTES);
}

bool open_machine_key(const char16_t *p_path, HKEY &r_key) {
	Char16String path(p_path);
	return RegOpenKeyExW(HKEY_LOCAL_MACHINE, WindowsUtils::wide(path), 0, KEY_QUERY_VALUE, &r_key) == ERROR_SUCCESS;
}

typedef LONG(WINAPI *GetCurrentApplicationUserModelIdFn)(UINT32 *, LPWSTR);

// The name the system files graphics preferences under: the package identity
// of a packaged application, else the executable's path.
Char16String graphics_preference_name() {
	Char16String name;
	HMODULE kernel32 = LoadLibraryW(WindowsUtils::wide(Char16String(u"kernel32.dll")));
	GetCurrentApplicationUserModelIdFn get_app_id =
			kernel32 ? reinterpret_cast<GetCurrentApplicationUserModelIdFn>(
							   reinterpret_cast<void *>(GetProcAddress(kernel32, "GetCurrentApplicationUserModelId")))
					 : nullptr;
	if (get_app_id) {
		UINT32 length = 32768;
		name.resize(length);
		if (get_app_id(&length, WindowsUtils::wide_w(name.ptrw())) == ERROR_SUCCESS) {
			return name;
		}
	}
	name.resize(32768);
	DWORD length = GetModuleFileNameW(nullptr, WindowsUtils::wide_w(name.ptrw()), 32768);
	if (length == 0 || length >= 32768) {
		return Char16String();
	}
	name.resize(int64_t(length) + 1);
	return name;
}

} // namespace os_windows_machine_local

String OS_Windows::get_model_name() const {
	HKEY key;
	if (!os_windows_machine_local::open_machine_key(u"Hardware\\Description\\System\\BIOS", key)) {
		return OS::get_model_name();
	}
	const String product = os_windows_machine_local::read_string_value(key, u"SystemProductName");
	const String board = os_windows_machine_local::read_string_value(key, u"BaseBoardProduct");
	RegCloseKey(key);
	// Boards without vendor data carry these placeholders instead of names.
	if (!product.is_empty() && product.to_lower() != "system product name") {
		return product;
	}
	if (!board.is_empty() && board.to_lower() != "base board product") {
		return board;
	}
	return OS::get_model_name();
}

bool OS_Windows::is_gpu_power_saving_preferred() const {
	const Char16String name = os_windows_machine_local::graphics_preference_name();
	if (name.length() == 0) {
		return false;
	}
	HKEY key;
	Char16String path(u"SOFTWARE\\Microsoft\\DirectX\\UserGpuPreferences");
	if (RegOpenKeyExW(HKEY_CURRENT_USER, WindowsUtils::wide(path), 0, KEY_READ, &key) != ERROR_SUCCESS) {
		return false;
	}
	DWORD size = 0;
	LSTATUS status = RegGetValueW(key, nullptr, WindowsUtils::wide(name), RRF_RT_REG_SZ, nullptr, nullptr, &size);
	Char16String value;
	if (status == ERROR_SUCCESS && size > 0) {
		value.resize(int64_t(size / sizeof(WCHAR)) + 1);
		status = RegGetValueW(key, nullptr, WindowsUtils::wide(name), RRF_RT_REG_SZ, nullptr, value.ptrw(), &size);
	}
	RegCloseKey(key);
	if (status != ERROR_SUCCESS) {
		return false;
	}
	const Vector<String> parts = WindowsUtils::from_wide(WindowsUtils::wide(value)).split(";");
	for (const String &part : parts) {
		if (part == "GpuPreference=1") {
			return true;
		}
	}
	return false;
}

String OS_Windows::get_processor_name() const {
	HKEY key;
	const bool opened =
			os_windows_machine_local::open_machine_key(u"Hardware\\Description\\System\\CentralProcessor\\0", key);
	String name;
	if (opened) {
		name = os_windows_machine_local::read_string_value(key, u"ProcessorNameString");
		RegCloseKey(key);
	}
	if (!opened || name.is_empty()) {
		ERR_FAIL_V_MSG("", "Couldn't get the CPU model name. Returning an empty string.");
	}
	return name;
}

String OS_Windows::get_system_dir(SystemDir p_dir, bool) const {
	static const KNOWNFOLDERID *const FOLDERS[] = {
			&FOLDERID_Desktop, &FOLDERID_Pictures, &FOLDERID_Documents, &FOLDERID_Downloads,
			&FOLDERID_Videos,  &FOLDERID_Music,	   &FOLDERID_Pictures,	&FOLDERID_Music,
	};
	ERR_FAIL_INDEX_V(int(p_dir), int(sizeof(FOLDERS) / sizeof(FOLDERS[0])), String());
	PWSTR path = nullptr;
	HRESULT res = SHGetKnownFolderPath(*FOLDERS[p_dir], 0, nullptr, &path);
	if (res != S_OK) {
		CoTaskMemFree(path);
	}
	OS_WINDOWS_MACHINE_FAIL_COND_V(res != S_OK, String());
	String result = WindowsUtils::from_wide(path).replace_char('\\', '/');
	CoTaskMemFree(path);
	return result;
}
