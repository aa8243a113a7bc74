// The user's standard folders and the task allocator. Known folders are the
// freedesktop user directories: the XDG_<NAME>_DIR lines of user-dirs.dirs in
// the configuration folder when present, else the usual folder under the home
// folder. Whether the folder exists is not checked, as Windows answers the
// configured path of a folder that was deleted.

#include "platform/windows/host/winhost.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

const KNOWNFOLDERID FOLDERID_Desktop = {0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
const KNOWNFOLDERID FOLDERID_Documents = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
const KNOWNFOLDERID FOLDERID_Downloads = {0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
const KNOWNFOLDERID FOLDERID_Music = {0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}};
const KNOWNFOLDERID FOLDERID_Pictures = {0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}};
const KNOWNFOLDERID FOLDERID_Videos = {0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}};

namespace winhost_system_folders_local {

constexpr HRESULT E_FAIL_RESULT = HRESULT(0x80004005);
constexpr HRESULT FILE_NOT_FOUND_RESULT = HRESULT(0x80070002);

struct KnownFolder {
	const KNOWNFOLDERID *id;
	const char *xdg_name;
	const char *default_name;
};

const KnownFolder KNOWN_FOLDERS[] = {
		{&FOLDERID_Desktop, "DESKTOP", "Desktop"},		{&FOLDERID_Documents, "DOCUMENTS", "Documents"},
		{&FOLDERID_Downloads, "DOWNLOAD", "Downloads"}, {&FOLDERID_Music, "MUSIC", "Music"},
		{&FOLDERID_Pictures, "PICTURES", "Pictures"},	{&FOLDERID_Videos, "VIDEOS", "Videos"},
};

// The folder that user-dirs.dirs gives, with "$HOME" expanded; empty when it gives none.
std::string configured_folder(const std::string &p_home, const char *p_xdg_name) {
	const char *config = getenv("XDG_CONFIG_HOME");
	std::string path = config && *config ? std::string(config) : p_home + "/.config";
	std::ifstream file(path + "/user-dirs.dirs");
	const std::string prefix = std::string("XDG_") + p_xdg_name + "_DIR=\"";
	std::string line;
	while (std::getline(file, line)) {
		if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') {
			continue;
		}
		std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
		if (value.rfind("$HOME", 0) == 0) {
			value = p_home + value.substr(5);
		}
		return value;
	}
	return std::string();
}

} // namespace winhost_system_folders_local

void *CoTaskMemAlloc(SIZE_T cb) {
	return malloc(cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv) {
	free(pv);
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD, HANDLE, PWSTR *ppszPath) {
	using namespace winhost_system_folders_local;
	*ppszPath = nullptr;
	if (winhost::injected_failure("SHGetKnownFolderPath")) {
		return E_FAIL_RESULT;
	}
	const KnownFolder *folder = nullptr;
	for (const KnownFolder &known : KNOWN_FOLDERS) {
		if (*known.id == rfid) {
			folder = &known;
		}
	}
	const char *home = getenv("HOME");
	if (!folder) {
		return FILE_NOT_FOUND_RESULT;
	}
	if (!home || !*home) {
		return E_FAIL_RESULT;
	}
	std::string path = configured_folder(home, folder->xdg_name);
	if (path.empty()) {
		path = std::string(home) + "/" + folder->default_name;
	}
	std::u16string windows_path = winhost::to_windows_path(path);
	*ppszPath = static_cast<PWSTR>(CoTaskMemAlloc((windows_path.size() + 1) * sizeof(WCHAR)));
	memcpy(*ppszPath, windows_path.c_str(), (windows_path.size() + 1) * sizeof(WCHAR));
	return S_OK;
}
