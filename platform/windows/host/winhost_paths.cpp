// UTF-16 text, and the translation between Windows paths and host paths
// through the drive table.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <mutex>

namespace winhost_paths_local {

std::mutex drives_mutex;
std::vector<winhost::Drive> drives = {winhost::Drive()};

void append_utf8(std::string &r_out, char32_t p_code) {
	if (p_code < 0x80) {
		r_out += char(p_code);
	} else if (p_code < 0x800) {
		r_out += char(0xC0 | (p_code >> 6));
		r_out += char(0x80 | (p_code & 0x3F));
	} else if (p_code < 0x10000) {
		r_out += char(0xE0 | (p_code >> 12));
		r_out += char(0x80 | ((p_code >> 6) & 0x3F));
		r_out += char(0x80 | (p_code & 0x3F));
	} else {
		r_out += char(0xF0 | (p_code >> 18));
		r_out += char(0x80 | ((p_code >> 12) & 0x3F));
		r_out += char(0x80 | ((p_code >> 6) & 0x3F));
		r_out += char(0x80 | (p_code & 0x3F));
	}
}

bool starts_with(const std::string &p_text, const char *p_prefix) {
	return p_text.rfind(p_prefix, 0) == 0;
}

} // namespace winhost_paths_local

namespace winhost {

std::string narrow(const WCHAR *p_text, size_t p_length) {
	std::string out;
	for (size_t i = 0; i < p_length; i++) {
		char32_t code = p_text[i];
		if (code >= 0xD800 && code < 0xDC00 && i + 1 < p_length && p_text[i + 1] >= 0xDC00 && p_text[i + 1] < 0xE000) {
			code = 0x10000 + ((code - 0xD800) << 10) + (p_text[i + 1] - 0xDC00);
			i++;
		}
		winhost_paths_local::append_utf8(out, code);
	}
	return out;
}

std::string narrow(const WCHAR *p_text) {
	size_t length = 0;
	while (p_text && p_text[length]) {
		length++;
	}
	return narrow(p_text, length);
}

std::u16string widen(const std::string &p_text) {
	std::u16string out;
	for (size_t i = 0; i < p_text.size();) {
		unsigned char lead = p_text[i];
		char32_t code = lead;
		int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
		if (extra) {
			code = lead & (0x3F >> extra);
		}
		i++;
		for (int k = 0; k < extra && i < p_text.size(); k++, i++) {
			code = (code << 6) | (p_text[i] & 0x3F);
		}
		if (code >= 0x10000) {
			code -= 0x10000;
			out += char16_t(0xD800 + (code >> 10));
			out += char16_t(0xDC00 + (code & 0x3FF));
		} else {
			out += char16_t(code);
		}
	}
	return out;
}

DWORD copy_out(const std::u16string &p_text, WCHAR *r_buffer, DWORD p_size) {
	if (!r_buffer || p_text.size() + 1 > p_size) {
		return DWORD(p_text.size() + 1);
	}
	p_text.copy(r_buffer, p_text.size());
	r_buffer[p_text.size()] = 0;
	return DWORD(p_text.size());
}

bool to_host_path(const WCHAR *p_path, std::string &r_path, std::string *r_stream) {
	if (!p_path) {
		return fail(ERROR_INVALID_PARAMETER);
	}
	std::string path = narrow(p_path);
	for (char &c : path) {
		if (c == '\\') {
			c = '/';
		}
	}
	if (winhost_paths_local::starts_with(path, "//?/")) {
		path = path.substr(4);
	}
	if (winhost_paths_local::starts_with(path, "//")) {
		return fail(ERROR_BAD_NETPATH);
	}
	if (path.size() >= 2 && path[1] == ':' && isalpha((unsigned char)path[0])) {
		char letter = char(toupper(path[0]));
		std::lock_guard lock(winhost_paths_local::drives_mutex);
		const Drive *drive = nullptr;
		for (const Drive &d : winhost_paths_local::drives) {
			if (d.letter == letter) {
				drive = &d;
			}
		}
		if (!drive) {
			return fail(ERROR_PATH_NOT_FOUND);
		}
		std::string rest = path.substr(2);
		while (!rest.empty() && rest[0] == '/') {
			rest.erase(0, 1);
		}
		path = drive->root + (drive->root.back() == '/' || rest.empty() ? "" : "/") + rest;
	}
	if (r_stream) {
		r_stream->clear();
		size_t slash = path.rfind('/');
		size_t colon = path.find(':', slash == std::string::npos ? 0 : slash);
		if (colon != std::string::npos) {
			*r_stream = path.substr(colon + 1);
			path.erase(colon);
		}
	}
	r_path = path.empty() ? "." : path;
	return true;
}

std::u16string to_windows_path(const std::string &p_host_path) {
	std::lock_guard lock(winhost_paths_local::drives_mutex);
	const Drive *best = nullptr;
	for (const Drive &d : winhost_paths_local::drives) {
		bool inside = p_host_path == d.root || (winhost_paths_local::starts_with(p_host_path, d.root.c_str()) &&
												(d.root.back() == '/' || p_host_path[d.root.size()] == '/'));
		if (inside && (!best || d.root.size() > best->root.size())) {
			best = &d;
		}
	}
	std::string rest = best ? p_host_path.substr(best->root.size()) : p_host_path;
	while (!rest.empty() && rest[0] == '/') {
		rest.erase(0, 1);
	}
	std::string out = std::string(1, best ? best->letter : 'C') + ":\\" + rest;
	for (char &c : out) {
		if (c == '/') {
			c = '\\';
		}
	}
	return widen(out);
}

void set_drives(const std::vector<Drive> &p_drives) {
	std::lock_guard lock(winhost_paths_local::drives_mutex);
	winhost_paths_local::drives = p_drives;
}

std::vector<Drive> get_drives() {
	std::lock_guard lock(winhost_paths_local::drives_mutex);
	return winhost_paths_local::drives;
}

std::string filesystem_name(long p_type) {
	switch (p_type) {
		case 0xEF53:
			return "EXT4";
		case 0x01021994:
			return "TMPFS";
		case 0x9123683E:
			return "BTRFS";
		case 0x58465342:
			return "XFS";
		case 0x794C7630:
			return "OVERLAY";
		case 0x6969:
			return "NFS";
		default:
			return "UNKNOWN";
	}
}

FILETIME filetime_from_unix(int64_t p_sec, int64_t p_nsec) {
	uint64_t ticks = uint64_t(p_sec) * 10000000ull + uint64_t(p_nsec / 100) + 116444736000000000ull;
	return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

} // namespace winhost

DWORD GetLogicalDrives() {
	std::lock_guard lock(winhost_paths_local::drives_mutex);
	DWORD mask = 0;
	for (const winhost::Drive &d : winhost_paths_local::drives) {
		mask |= 1u << (d.letter - 'A');
	}
	return mask;
}

UINT GetDriveTypeW(LPCWSTR lpRootPathName) {
	std::string root = winhost::narrow(lpRootPathName);
	std::lock_guard lock(winhost_paths_local::drives_mutex);
	for (const winhost::Drive &d : winhost_paths_local::drives) {
		if (!root.empty() && toupper(root[0]) == d.letter) {
			return d.type;
		}
	}
	return DRIVE_UNKNOWN;
}
