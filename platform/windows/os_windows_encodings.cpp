// Text in Windows code pages chosen by encoding name. The code pages of UTF-16
// and UTF-32 (1200, 1201, 12000, 12001) are in the table but the system converts
// them only in managed code, so they are converted here.

#include "platform/windows/os_windows.h"

#include "core/variant/variant.h"
#include "platform/windows/windows_utils.h"

namespace os_windows_encodings_local {

struct EncodingEntry {
	const char *name;
	uint32_t code_page;
};

const EncodingEntry ENCODINGS[] = {
#include "platform/windows/os_windows_encodings.inc"
};

constexpr uint32_t UTF16_LE = 1200;
constexpr uint32_t UTF16_BE = 1201;
constexpr uint32_t UTF32_LE = 12000;
constexpr uint32_t UTF32_BE = 12001;

bool is_unicode_code_page(uint32_t p_code_page) {
	return p_code_page == UTF16_LE || p_code_page == UTF16_BE || p_code_page == UTF32_LE || p_code_page == UTF32_BE;
}

uint32_t unit_at(const uint8_t *p_bytes, int p_size, bool p_big_endian) {
	uint32_t value = 0;
	for (int i = 0; i < p_size; i++) {
		int shift = p_big_endian ? (p_size - 1 - i) * 8 : i * 8;
		value |= uint32_t(p_bytes[i]) << shift;
	}
	return value;
}

void put_unit(Vector<uint8_t> &r_bytes, uint32_t p_value, int p_size, bool p_big_endian) {
	for (int i = 0; i < p_size; i++) {
		int shift = p_big_endian ? (p_size - 1 - i) * 8 : i * 8;
		r_bytes.push_back(uint8_t(p_value >> shift));
	}
}

String decode_unicode(uint32_t p_code_page, const Vector<uint8_t> &p_array) {
	bool big_endian = p_code_page == UTF16_BE || p_code_page == UTF32_BE;
	int unit = p_code_page == UTF16_LE || p_code_page == UTF16_BE ? 2 : 4;
	int64_t count = p_array.size() / unit;
	if (unit == 2) {
		Char16String text;
		text.resize(count + 1);
		for (int64_t i = 0; i < count; i++) {
			text.set(i, char16_t(unit_at(p_array.ptr() + i * unit, unit, big_endian)));
		}
		text.set(count, 0);
		return String::from_utf16(text.get_data(), int(count));
	}
	String text;
	for (int64_t i = 0; i < count; i++) {
		text += String::chr(char32_t(unit_at(p_array.ptr() + i * unit, unit, big_endian)));
	}
	return text;
}

// The text with its terminating zero unit, as the system's conversions give it.
Vector<uint8_t> encode_unicode(uint32_t p_code_page, const String &p_string) {
	bool big_endian = p_code_page == UTF16_BE || p_code_page == UTF32_BE;
	Vector<uint8_t> bytes;
	if (p_code_page == UTF16_LE || p_code_page == UTF16_BE) {
		Char16String text = p_string.utf16();
		for (int i = 0; i <= text.length(); i++) {
			put_unit(bytes, text[i], 2, big_endian);
		}
		return bytes;
	}
	for (int i = 0; i <= p_string.length(); i++) {
		put_unit(bytes, i < p_string.length() ? uint32_t(p_string[i]) : 0, 4, big_endian);
	}
	return bytes;
}

} // namespace os_windows_encodings_local

void OS_Windows::fill_encodings() {
	for (const os_windows_encodings_local::EncodingEntry &entry : os_windows_encodings_local::ENCODINGS) {
		encodings[entry.name] = entry.code_page;
	}
}

String OS_Windows::multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const {
	const uint32_t *encoding = encodings.getptr(p_encoding.to_upper());
	ERR_FAIL_NULL_V_MSG(encoding, String(), "Conversion failed: Unknown encoding");
	if (p_array.is_empty()) {
		return String();
	}
	if (os_windows_encodings_local::is_unicode_code_page(*encoding)) {
		return os_windows_encodings_local::decode_unicode(*encoding, p_array);
	}
	const char *bytes = reinterpret_cast<const char *>(p_array.ptr());
	int length = MultiByteToWideChar(*encoding, 0, bytes, int(p_array.size()), nullptr, 0);
	if (length == 0) {
		ERR_FAIL_V_MSG(String(), vformat("Conversion failed: %s", WindowsUtils::get_system_error_text(GetLastError())));
	}
	Char16String wide;
	wide.resize(int64_t(length) + 1);
	length = MultiByteToWideChar(*encoding, 0, bytes, int(p_array.size()), WindowsUtils::wide_w(wide.ptrw()), length);
	if (length == 0) {
		ERR_FAIL_V_MSG(String(), vformat("Conversion failed: %s", WindowsUtils::get_system_error_text(GetLastError())));
	}
	return String::from_utf16(wide.get_data(), length);
}

Vector<uint8_t> OS_Windows::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	const uint32_t *encoding = encodings.getptr(p_encoding.to_upper());
	ERR_FAIL_NULL_V_MSG(encoding, Vector<uint8_t>(), "Conversion failed: Unknown encoding");
	if (os_windows_encodings_local::is_unicode_code_page(*encoding)) {
		return os_windows_encodings_local::encode_unicode(*encoding, p_string);
	}
	Char16String wide = p_string.utf16();
	int units = wide.length() + 1;
	int size = WideCharToMultiByte(*encoding, 0, WindowsUtils::wide(wide), units, nullptr, 0, nullptr, nullptr);
	if (size == 0) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(),
					   vformat("Conversion failed: %s", WindowsUtils::get_system_error_text(GetLastError())));
	}
	Vector<uint8_t> bytes;
	bytes.resize(size);
	size = WideCharToMultiByte(*encoding, 0, WindowsUtils::wide(wide), units, reinterpret_cast<char *>(bytes.ptrw()),
							   size, nullptr, nullptr);
	if (size == 0) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(),
					   vformat("Conversion failed: %s", WindowsUtils::get_system_error_text(GetLastError())));
	}
	return bytes;
}
