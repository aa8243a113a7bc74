#pragma once

// The pixel formats KTX files name (OpenGL internal formats in version 1,
// Vulkan formats in version 2) mapped to Image formats. sRGB-encoded 8-bit
// formats set r_srgb: their pixels are converted to linear after loading.

#include "core/io/image.h"

namespace KTXFormats {

bool from_gl_internal_format(uint32_t p_format, Image::Format &r_format, bool &r_srgb);
bool from_vk_format(uint32_t p_format, Image::Format &r_format, bool &r_srgb);

} // namespace KTXFormats
