#include "kestro_cpp/platform/hresult_text.h"

namespace kestro {

std::string hresult_text(int32_t p_code, const char *p_message) {
	static const char DIGITS[] = "0123456789abcdef";
	const int64_t code = p_code;
	uint64_t magnitude = code < 0 ? uint64_t(0) - uint64_t(code) : uint64_t(code);
	std::string digits;
	do {
		digits.insert(digits.begin(), DIGITS[magnitude & 15]);
		magnitude >>= 4;
	} while (magnitude != 0);
	return std::string(p_message) + " HRESULT: " + (code < 0 ? "-" : "") + digits;
}

} // namespace kestro
