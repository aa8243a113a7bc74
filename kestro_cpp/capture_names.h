#pragma once

// Texts of OpenCV capture property values as the connection result shows them.

#include <cstdint>
#include <string>

namespace kestro {

// The code's four characters, lowest byte first up to the first zero byte,
// followed by its decimal value; "Unknown -1" for -1.
std::string fourcc_text(int32_t p_code);
// The name of a hardware acceleration or back end identifier, or "Unknown"
// followed by the value.
std::string hw_acceleration_name(int32_t p_value);
std::string backend_name(int32_t p_value);

} // namespace kestro
