#pragma once

// The text printed for a failed Windows status code: the message, then
// " HRESULT: " and the code as a signed 64-bit number in lower-case hex
// without prefix (0x80004005 prints as -7fffbffb).

#include <cstdint>
#include <string>

namespace kestro {

std::string hresult_text(int32_t p_code, const char *p_message);

} // namespace kestro
