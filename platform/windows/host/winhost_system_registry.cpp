// The registry as an in-memory tree of keys holding string values. Until a test
// rewrites it, it holds what the machine tells of itself: the processor's name
// from /proc/cpuinfo and the product and board names from the firmware tables
// under /sys/class/dmi. Key paths and value names compare without letter case,
// as on Windows. Opened keys are numbered handles; the tree is guarded by one
// lock.

#include "platform/windows/host/winhost.h"

#include <windows.h>
#include <winreg.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace winhost_system_registry_local {

typedef std::map<std::u16string, std::u16string> Values;

struct Registry {
	std::mutex mutex;
	bool filled = false;
	std::map<std::u16string, Values> keys; // Lower-case full path ("hklm\\...") to values.
	std::map<uintptr_t, std::u16string> open_keys;
	uintptr_t next_handle = 0x7000;
};

Registry &registry() {
	static Registry instance;
	return instance;
}

std::u16string lower(const std::u16string &p_text) {
	std::u16string result = p_text;
	for (char16_t &c : result) {
		if (c >= u'A' && c <= u'Z') {
			c = char16_t(c + 32);
		}
	}
	return result;
}

// The root's name, or an empty text for a key that is not a predefined root.
std::u16string root_name(HKEY p_key) {
	if (p_key == HKEY_LOCAL_MACHINE) {
		return u"hklm";
	}
	if (p_key == HKEY_CURRENT_USER) {
		return u"hkcu";
	}
	return std::u16string();
}

std::string read_first_line(const char *p_path) {
	std::ifstream file(p_path);
	std::string line;
	std::getline(file, line);
	return line;
}

std::string cpu_model_name() {
	std::ifstream file("/proc/cpuinfo");
	std::string line;
	while (std::getline(file, line)) {
		if (line.rfind("model name", 0) == 0) {
			size_t colon = line.find(':');
			return colon == std::string::npos ? std::string() : line.substr(colon + 1);
		}
	}
	return std::string();
}

void put(Registry &p_registry, const std::u16string &p_path, const std::u16string &p_name, const std::string &p_value) {
	p_registry.keys[lower(p_path)][lower(p_name)] = winhost::widen(p_value);
}

// The machine's own answers, the first time anything looks.
void fill_from_machine(Registry &p_registry) {
	if (p_registry.filled) {
		return;
	}
	p_registry.filled = true;
	put(p_registry, u"hklm\\hardware\\description\\system\\centralprocessor\\0", u"ProcessorNameString",
		cpu_model_name());
	const std::u16string bios = u"hklm\\hardware\\description\\system\\bios";
	put(p_registry, bios, u"SystemProductName", read_first_line("/sys/class/dmi/id/product_name"));
	put(p_registry, bios, u"BaseBoardProduct", read_first_line("/sys/class/dmi/id/board_name"));
}

// The full path of an open key or root; empty when the handle is unknown.
std::u16string key_path(Registry &p_registry, HKEY p_key) {
	std::u16string root = root_name(p_key);
	if (!root.empty()) {
		return root;
	}
	auto found = p_registry.open_keys.find(reinterpret_cast<uintptr_t>(p_key));
	return found == p_registry.open_keys.end() ? std::u16string() : found->second;
}

} // namespace winhost_system_registry_local

namespace winhost {

void clear_registry() {
	winhost_system_registry_local::Registry &reg = winhost_system_registry_local::registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	reg.keys.clear();
	reg.filled = true;
}

void reset_registry() {
	winhost_system_registry_local::Registry &reg = winhost_system_registry_local::registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	reg.keys.clear();
	reg.filled = false;
}

void set_registry_value(bool p_local_machine, const std::string &p_key, const std::string &p_name,
						const std::string &p_value) {
	winhost_system_registry_local::Registry &reg = winhost_system_registry_local::registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	winhost_system_registry_local::fill_from_machine(reg);
	std::u16string root = p_local_machine ? u"hklm\\" : u"hkcu\\";
	winhost_system_registry_local::put(reg, root + widen(p_key), widen(p_name), p_value);
}

} // namespace winhost

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
	using namespace winhost_system_registry_local;
	Registry &reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	fill_from_machine(reg);
	std::u16string path = key_path(reg, hKey);
	if (path.empty()) {
		return ERROR_INVALID_HANDLE;
	}
	if (lpSubKey && *lpSubKey) {
		path += u"\\" + lower(lpSubKey);
	}
	// A key exists when it or a key below it holds values.
	auto below = reg.keys.lower_bound(path);
	if (below == reg.keys.end() || (below->first != path && below->first.rfind(path + u"\\", 0) != 0)) {
		return ERROR_FILE_NOT_FOUND;
	}
	uintptr_t handle = reg.next_handle++;
	reg.open_keys[handle] = path;
	*phkResult = reinterpret_cast<HKEY>(handle);
	return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
	using namespace winhost_system_registry_local;
	Registry &reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	std::u16string path = key_path(reg, hKey);
	if (path.empty()) {
		return ERROR_INVALID_HANDLE;
	}
	auto key = reg.keys.find(path);
	auto value = key == reg.keys.end() ? Values::iterator() : key->second.find(lower(lpValueName ? lpValueName : u""));
	if (key == reg.keys.end() || value == key->second.end()) {
		return ERROR_FILE_NOT_FOUND;
	}
	if (lpType) {
		*lpType = REG_SZ;
	}
	const DWORD size = DWORD((value->second.size() + 1) * sizeof(char16_t));
	if (!lpcbData) {
		return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
	}
	const DWORD room = *lpcbData;
	*lpcbData = size;
	if (!lpData) {
		return ERROR_SUCCESS;
	}
	if (room < size) {
		return ERROR_MORE_DATA;
	}
	memcpy(lpData, value->second.c_str(), size);
	return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
	using namespace winhost_system_registry_local;
	Registry &reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	if (!root_name(hKey).empty()) {
		return ERROR_SUCCESS;
	}
	return reg.open_keys.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType, PVOID pvData,
					 LPDWORD pcbData) {
	// Every value of this registry is a string.
	if (!(dwFlags & RRF_RT_REG_SZ)) {
		return ERROR_UNSUPPORTED_TYPE;
	}
	HKEY key = hkey;
	if (lpSubKey && *lpSubKey) {
		const LSTATUS opened = RegOpenKeyExW(hkey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
		if (opened != ERROR_SUCCESS) {
			return opened;
		}
	}
	const LSTATUS status = RegQueryValueExW(key, lpValue, nullptr, pdwType, static_cast<LPBYTE>(pvData), pcbData);
	if (key != hkey) {
		RegCloseKey(key);
	}
	return status;
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR, LPDWORD, PFILETIME) {
	using namespace winhost_system_registry_local;
	if (winhost::injected_failure("RegEnumKeyExW")) {
		return LSTATUS(GetLastError());
	}
	Registry &reg = registry();
	std::lock_guard<std::mutex> lock(reg.mutex);
	fill_from_machine(reg);
	const std::u16string path = key_path(reg, hKey);
	if (path.empty()) {
		return ERROR_INVALID_HANDLE;
	}
	const std::u16string prefix = path + u"\\";
	std::set<std::u16string> children;
	for (auto it = reg.keys.lower_bound(prefix); it != reg.keys.end() && it->first.rfind(prefix, 0) == 0; ++it) {
		const std::u16string rest = it->first.substr(prefix.size());
		children.insert(rest.substr(0, rest.find(u'\\')));
	}
	if (dwIndex >= children.size()) {
		return ERROR_NO_MORE_ITEMS;
	}
	const std::u16string &child = *std::next(children.begin(), dwIndex);
	if (child.size() + 1 > *lpcchName) {
		return ERROR_MORE_DATA;
	}
	memcpy(lpName, child.c_str(), (child.size() + 1) * sizeof(WCHAR));
	*lpcchName = DWORD(child.size());
	return ERROR_SUCCESS;
}
