#pragma once

// Turns the legacy pixel layouts of DDS files into Image formats in place.
// p_buffer holds p_stored_bytes of stored pixels and is sized for the decoded
// ones (larger for expanding layouts); shrinking layouts resize it.

#include "modules/dds/dds_format.h"

namespace DDSConvert {

// Bytes the buffer needs before converting p_stored_bytes (expanding layouts need more).
int64_t decoded_size(DDSFormat p_format, int64_t p_stored_bytes);
void convert(DDSFormat p_format, Vector<uint8_t> &p_buffer, int64_t p_stored_bytes);

} // namespace DDSConvert
