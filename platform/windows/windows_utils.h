#pragma once

// Small helpers shared by the Windows OS layer and the Windows drivers: text
// handed to and taken from the wide-character API, the extended-length path
// prefix, and the system error text.

#include "core/string/ustring.h"

#include "platform/windows/windows_system.h"

#include <winreg.h>

namespace WindowsUtils {

// A wide-character view of a UTF-16 buffer, for the W functions of the API.
inline LPCWSTR wide(const Char16String &p_text) {
	return reinterpret_cast<LPCWSTR>(p_text.get_data());
}
inline LPWSTR wide_w(char16_t *p_text) {
	return reinterpret_cast<LPWSTR>(p_text);
}
inline String from_wide(const WCHAR *p_text, int p_length = -1) {
	return String::from_utf16(reinterpret_cast<const char16_t *>(p_text), p_length);
}

// The path without a leading "\\?\" and with "/" separators.
String strip_long_prefix(const String &p_path);
// Whether a path is absolute for the Windows layer: it starts with a separator
// or has a drive (":/" or ":\").
bool is_windows_absolute(const String &p_path);
// The process's current directory, as Windows reports it.
String get_current_directory();
// An absolute path for a program or library: relative paths are joined to the
// current directory, the result simplified with "\" separators, and the
// extended-length prefix added only where the path reaches 259 characters.
String fix_path(const String &p_path);
// One argument of a command line, quoted so that the child's start-up code
// reads it back unchanged: quotes inside are escaped and backslashes before a
// quote or the closing quote doubled, so no argument can split into others.
String quote_argument(const String &p_argument);
// A string value of an open registry key, trimmed; empty when it is missing or
// does not fit in a buffer of the given size.
String read_registry_string(HKEY p_key, const char16_t *p_name, DWORD p_buffer_bytes);
// "Error N: message" for a system error code, the message without line breaks.
String get_system_error_text(DWORD p_code);

} // namespace WindowsUtils
