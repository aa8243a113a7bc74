// The recycle bin, the hardware profile and the root certificate store.
// The recycle bin is the freedesktop trash (files/ and info/ with a .trashinfo
// record per file); it applies to files on the trash folder's own file system.

#include "platform/windows/host/winhost.h"

#include <shellapi.h>
#include <wincrypt.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>

namespace winhost_shell_local {

constexpr int SHELL_ERROR_CANCELLED = 1223;

std::mutex controls_mutex;
std::string trash_dir;
std::string root_store_path = "/etc/ssl/certs/ca-certificates.crt";
std::vector<std::pair<size_t, FILETIME>> disallowed;

struct Store {
	std::vector<std::vector<BYTE>> certificates;
	std::vector<CERT_CONTEXT> contexts;
};

std::string default_trash_dir() {
	const char *data = getenv("XDG_DATA_HOME");
	if (data && *data) {
		return std::string(data) + "/Trash";
	}
	const char *home = getenv("HOME");
	return std::string(home ? home : "/tmp") + "/.local/share/Trash";
}

std::string current_trash_dir() {
	std::lock_guard lock(controls_mutex);
	return trash_dir.empty() ? default_trash_dir() : trash_dir;
}

bool same_device(const std::string &p_a, const std::string &p_b) {
	struct stat a, b;
	return stat(p_a.c_str(), &a) == 0 && stat(p_b.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

int move_to_trash(const std::string &p_path, WORD p_flags, BOOL &r_aborted) {
	namespace fs = std::filesystem;
	std::error_code error;
	if (!fs::exists(fs::symlink_status(p_path, error))) {
		return ERROR_FILE_NOT_FOUND;
	}
	std::string trash = current_trash_dir();
	fs::create_directories(trash + "/files", error);
	fs::create_directories(trash + "/info", error);
	if (!(p_flags & FOF_ALLOWUNDO) || !same_device(trash + "/files", fs::path(p_path).parent_path().string())) {
		if (p_flags & FOF_WANTNUKEWARNING) {
			// The shell would ask before deleting for good; nobody answers here.
			r_aborted = TRUE;
			return SHELL_ERROR_CANCELLED;
		}
		fs::remove_all(p_path, error);
		return error ? ERROR_ACCESS_DENIED : 0;
	}
	std::string name = fs::path(p_path).filename().string();
	std::string unique = name;
	for (int n = 2; fs::exists(trash + "/files/" + unique, error); n++) {
		unique = name + "." + std::to_string(n);
	}
	char date[32];
	time_t now = time(nullptr);
	tm parts;
	localtime_r(&now, &parts);
	strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &parts);
	std::ofstream(trash + "/info/" + unique + ".trashinfo")
			<< "[Trash Info]\nPath=" << fs::absolute(p_path).string() << "\nDeletionDate=" << date << "\n";
	fs::rename(p_path, trash + "/files/" + unique, error);
	return error ? ERROR_ACCESS_DENIED : 0;
}

std::vector<BYTE> decode_base64(const std::string &p_text) {
	static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::vector<BYTE> out;
	uint32_t bits = 0;
	int count = 0;
	for (char c : p_text) {
		size_t value = alphabet.find(c);
		if (value == std::string::npos) {
			continue;
		}
		bits = (bits << 6) | uint32_t(value);
		count += 6;
		if (count >= 8) {
			count -= 8;
			out.push_back(BYTE(bits >> count));
		}
	}
	return out;
}

std::string encode_base64(const BYTE *p_data, DWORD p_size) {
	static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string out;
	for (DWORD i = 0; i < p_size; i += 3) {
		uint32_t chunk = uint32_t(p_data[i]) << 16;
		chunk |= i + 1 < p_size ? uint32_t(p_data[i + 1]) << 8 : 0;
		chunk |= i + 2 < p_size ? uint32_t(p_data[i + 2]) : 0;
		out += alphabet[(chunk >> 18) & 63];
		out += alphabet[(chunk >> 12) & 63];
		out += i + 1 < p_size ? alphabet[(chunk >> 6) & 63] : '=';
		out += i + 2 < p_size ? alphabet[chunk & 63] : '=';
	}
	return out;
}

} // namespace winhost_shell_local

namespace winhost {

void set_trash_dir(const std::string &p_dir) {
	std::lock_guard lock(winhost_shell_local::controls_mutex);
	winhost_shell_local::trash_dir = p_dir;
}

void set_root_store(const std::string &p_pem_path, const std::vector<std::pair<size_t, FILETIME>> &p_disallowed) {
	std::lock_guard lock(winhost_shell_local::controls_mutex);
	winhost_shell_local::root_store_path = p_pem_path;
	winhost_shell_local::disallowed = p_disallowed;
}

} // namespace winhost

int SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp) {
	if (lpFileOp->wFunc != FO_DELETE || !lpFileOp->pFrom) {
		return ERROR_INVALID_PARAMETER;
	}
	winhost::record_call("SHFileOperationW flags 0x" + [&] {
		char text[16];
		snprintf(text, sizeof(text), "%X", lpFileOp->fFlags);
		return std::string(text);
	}());
	lpFileOp->fAnyOperationsAborted = FALSE;
	for (LPCWSTR item = lpFileOp->pFrom; *item;) {
		size_t length = 0;
		while (item[length]) {
			length++;
		}
		std::string path;
		std::u16string wide(item, length);
		if (!winhost::to_host_path(wide.c_str(), path)) {
			return ERROR_FILE_NOT_FOUND;
		}
		int result = winhost_shell_local::move_to_trash(path, lpFileOp->fFlags, lpFileOp->fAnyOperationsAborted);
		if (result != 0) {
			return result;
		}
		item += length + 1;
	}
	return 0;
}

BOOL GetCurrentHwProfileA(LPHW_PROFILE_INFOA lpHwProfileInfo) {
	if (winhost::injected_failure("GetCurrentHwProfileA")) {
		return FALSE;
	}
	std::ifstream in("/etc/machine-id");
	std::string id;
	in >> id;
	if (id.size() < 32) {
		return winhost::fail(ERROR_FILE_NOT_FOUND);
	}
	memset(lpHwProfileInfo, 0, sizeof(*lpHwProfileInfo));
	snprintf(lpHwProfileInfo->szHwProfileGuid, sizeof(lpHwProfileInfo->szHwProfileGuid), "{%s-%s-%s-%s-%s}",
			 id.substr(0, 8).c_str(), id.substr(8, 4).c_str(), id.substr(12, 4).c_str(), id.substr(16, 4).c_str(),
			 id.substr(20, 12).c_str());
	snprintf(lpHwProfileInfo->szHwProfileName, sizeof(lpHwProfileInfo->szHwProfileName), "Profile 1");
	return TRUE;
}

HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV_LEGACY, LPCSTR szSubsystemProtocol) {
	std::string path;
	{
		std::lock_guard lock(winhost_shell_local::controls_mutex);
		path = winhost_shell_local::root_store_path;
	}
	std::ifstream in(path);
	if (strcmp(szSubsystemProtocol, "ROOT") != 0 || !in) {
		winhost::fail(ERROR_FILE_NOT_FOUND);
		return nullptr;
	}
	winhost_shell_local::Store *store = new winhost_shell_local::Store;
	std::string line, body;
	bool inside = false;
	while (std::getline(in, line)) {
		if (line.rfind("-----BEGIN CERTIFICATE-----", 0) == 0) {
			inside = true;
			body.clear();
		} else if (line.rfind("-----END CERTIFICATE-----", 0) == 0 && inside) {
			inside = false;
			store->certificates.push_back(winhost_shell_local::decode_base64(body));
		} else if (inside) {
			body += line;
		}
	}
	for (std::vector<BYTE> &der : store->certificates) {
		store->contexts.push_back(CERT_CONTEXT{1, der.data(), DWORD(der.size()), nullptr, store});
	}
	return store;
}

PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pPrevCertContext) {
	winhost_shell_local::Store *store = static_cast<winhost_shell_local::Store *>(hCertStore);
	size_t next = pPrevCertContext ? size_t(pPrevCertContext - store->contexts.data()) + 1 : 0;
	return next < store->contexts.size() ? &store->contexts[next] : nullptr;
}

BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void *pvData, DWORD *pcbData) {
	winhost_shell_local::Store *store = static_cast<winhost_shell_local::Store *>(pCertContext->hCertStore);
	size_t index = size_t(pCertContext - store->contexts.data());
	std::lock_guard lock(winhost_shell_local::controls_mutex);
	for (const auto &[position, time] : winhost_shell_local::disallowed) {
		if (position == index && dwPropId == CERT_DISALLOWED_FILETIME_PROP_ID) {
			if (pvData && *pcbData >= sizeof(FILETIME)) {
				memcpy(pvData, &time, sizeof(FILETIME));
			}
			*pcbData = sizeof(FILETIME);
			return TRUE;
		}
	}
	return winhost::fail(0x80092004); // CRYPT_E_NOT_FOUND
}

BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD) {
	delete static_cast<winhost_shell_local::Store *>(hCertStore);
	return TRUE;
}

BOOL CryptBinaryToStringA(const BYTE *pbBinary, DWORD cbBinary, DWORD dwFlags, LPSTR pszString, DWORD *pcchString) {
	const char *line_end = (dwFlags & CRYPT_STRING_NOCR) ? "\n" : "\r\n";
	std::string base64 = winhost_shell_local::encode_base64(pbBinary, cbBinary);
	std::string text = std::string("-----BEGIN CERTIFICATE-----") + line_end;
	for (size_t i = 0; i < base64.size(); i += 64) {
		text += base64.substr(i, 64) + line_end;
	}
	text += std::string("-----END CERTIFICATE-----") + line_end;
	if (!pszString) {
		*pcchString = DWORD(text.size() + 1);
		return TRUE;
	}
	if (*pcchString < text.size() + 1) {
		*pcchString = DWORD(text.size() + 1);
		return winhost::fail(ERROR_MORE_DATA);
	}
	memcpy(pszString, text.c_str(), text.size() + 1);
	*pcchString = DWORD(text.size());
	return TRUE;
}
