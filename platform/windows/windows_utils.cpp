#include "platform/windows/windows_utils.h"

namespace WindowsUtils {

String strip_long_prefix(const String &p_path) {
	String path = p_path.begins_with("\\\\?\\") ? p_path.substr(4) : p_path;
	return path.replace_char('\\', '/');
}

bool is_windows_absolute(const String &p_path) {
	return p_path.begins_with("/") || p_path.begins_with("\\") || p_path.find(":/") != -1 ||
		   p_path.find(":\\") != -1;
}

String get_current_directory() {
	DWORD size = GetCurrentDirectoryW(0, nullptr);
	Char16String buffer;
	buffer.resize(int64_t(size) + 1);
	DWORD length = GetCurrentDirectoryW(size + 1, wide_w(buffer.ptrw()));
	return length ? from_wide(reinterpret_cast<const WCHAR *>(buffer.get_data()), int(length)) : String();
}

String get_system_error_text(DWORD p_code) {
	WCHAR *text = nullptr;
	DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
										  FORMAT_MESSAGE_IGNORE_INSERTS,
								  nullptr, p_code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
								  reinterpret_cast<LPWSTR>(&text), 0, nullptr);
	String message = length ? from_wide(text, int(length)) : String();
	if (text) {
		LocalFree(text);
	}
	return "Error " + itos(p_code) + ": " + message.replace("\r", "").replace("\n", "");
}

} // namespace WindowsUtils
