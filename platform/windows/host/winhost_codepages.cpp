// Code-page conversion through iconv. The ANSI code page of this host is UTF-8
// (65001), as on Windows set up for UTF-8, and the OEM code page is 437. Code
// pages that Windows converts only in managed code (UTF-16 and UTF-32, 1200,
// 1201, 12000 and 12001) and those iconv lacks fail with
// ERROR_INVALID_PARAMETER, as do empty inputs. Bytes that do not decode become
// U+FFFD; characters a code page lacks become '?'.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace winhost_codepages_local {

struct CodePageName {
	UINT code_page;
	const char *name;
};

const CodePageName NAMES[] = {
		{0, "UTF-8"},
		{1, "CP437"},
		{2, "MACINTOSH"},
		{3, "UTF-8"},
		{37, "IBM037"},
		{500, "IBM500"},
		{1026, "IBM1026"},
		{1047, "IBM1047"},
		{1361, "JOHAB"},
		{10000, "MACINTOSH"},
		{10006, "MAC-GREEK"},
		{10007, "MAC-CYRILLIC"},
		{10029, "MAC-CENTRALEUROPE"},
		{10079, "MAC-IS"},
		{10081, "MAC-TURKISH"},
		{20127, "US-ASCII"},
		{20866, "KOI8-R"},
		{21866, "KOI8-U"},
		{20932, "EUC-JP"},
		{51932, "EUC-JP"},
		{51936, "EUC-CN"},
		{51949, "EUC-KR"},
		{54936, "GB18030"},
		{50220, "ISO-2022-JP"},
		{50221, "ISO-2022-JP"},
		{50222, "ISO-2022-JP"},
		{50225, "ISO-2022-KR"},
		{65000, "UTF-7"},
		{65001, "UTF-8"},
		{28591, "ISO-8859-1"},
		{28592, "ISO-8859-2"},
		{28593, "ISO-8859-3"},
		{28594, "ISO-8859-4"},
		{28595, "ISO-8859-5"},
		{28596, "ISO-8859-6"},
		{28597, "ISO-8859-7"},
		{28598, "ISO-8859-8"},
		{28599, "ISO-8859-9"},
		{28603, "ISO-8859-13"},
		{28605, "ISO-8859-15"},
		{38598, "ISO-8859-8"},
};

// The iconv name of a code page, or empty when this host cannot convert it.
std::string iconv_name(UINT p_code_page) {
	if (p_code_page == 1200 || p_code_page == 1201 || p_code_page == 12000 || p_code_page == 12001) {
		return std::string();
	}
	for (const CodePageName &entry : NAMES) {
		if (entry.code_page == p_code_page) {
			return entry.name;
		}
	}
	std::string name = "CP" + std::to_string(p_code_page);
	iconv_t probe = iconv_open("UTF-16LE", name.c_str());
	if (probe == iconv_t(-1)) {
		return std::string();
	}
	iconv_close(probe);
	return name;
}

// Runs iconv over the whole input; undecodable input units are replaced.
bool convert(const char *p_to, const char *p_from, const char *p_in, size_t p_in_size, size_t p_unit,
			 const std::string &p_replacement, std::string &r_out) {
	iconv_t cd = iconv_open(p_to, p_from);
	if (cd == iconv_t(-1)) {
		return false;
	}
	char *in = const_cast<char *>(p_in);
	size_t in_left = p_in_size;
	char buffer[4096];
	while (in_left > 0) {
		char *out = buffer;
		size_t out_left = sizeof(buffer);
		size_t result = iconv(cd, &in, &in_left, &out, &out_left);
		r_out.append(buffer, sizeof(buffer) - out_left);
		if (result == size_t(-1) && errno != E2BIG) {
			r_out += p_replacement;
			size_t skip = std::min(p_unit, in_left);
			in += skip;
			in_left -= skip;
		}
	}
	char *out = buffer;
	size_t out_left = sizeof(buffer);
	iconv(cd, nullptr, nullptr, &out, &out_left);
	r_out.append(buffer, sizeof(buffer) - out_left);
	iconv_close(cd);
	return true;
}

} // namespace winhost_codepages_local

int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
						int cchWideChar) {
	std::string name = winhost_codepages_local::iconv_name(CodePage);
	if (name.empty() || cbMultiByte == 0 || !lpMultiByteStr) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return 0;
	}
	size_t size = cbMultiByte < 0 ? strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
	std::string wide_bytes;
	if (!winhost_codepages_local::convert("UTF-16LE", name.c_str(), lpMultiByteStr, size, 1, std::string("\xFD\xFF", 2),
										  wide_bytes)) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return 0;
	}
	int length = int(wide_bytes.size() / 2);
	if (cchWideChar == 0) {
		return length;
	}
	if (length > cchWideChar) {
		winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		return 0;
	}
	memcpy(lpWideCharStr, wide_bytes.data(), wide_bytes.size());
	return length;
}

int WideCharToMultiByte(UINT CodePage, DWORD, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
						int cbMultiByte, LPCSTR lpDefaultChar, BOOL *lpUsedDefaultChar) {
	std::string name = winhost_codepages_local::iconv_name(CodePage);
	if (name.empty() || cchWideChar == 0 || !lpWideCharStr) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return 0;
	}
	size_t units = 0;
	if (cchWideChar < 0) {
		while (lpWideCharStr[units]) {
			units++;
		}
		units++;
	} else {
		units = size_t(cchWideChar);
	}
	std::string bytes;
	std::string replacement = lpDefaultChar ? std::string(lpDefaultChar) : std::string("?");
	if (!winhost_codepages_local::convert(name.c_str(), "UTF-16LE", reinterpret_cast<const char *>(lpWideCharStr),
										  units * 2, 2, replacement, bytes)) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return 0;
	}
	if (lpUsedDefaultChar) {
		*lpUsedDefaultChar = FALSE;
	}
	if (cbMultiByte == 0) {
		return int(bytes.size());
	}
	if (int(bytes.size()) > cbMultiByte) {
		winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		return 0;
	}
	memcpy(lpMultiByteStr, bytes.data(), bytes.size());
	return int(bytes.size());
}
