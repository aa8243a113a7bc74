#pragma once

// Writes an Image with all its mip levels as DDS bytes (mask, FourCC or DX10
// headers by format), readable by the DDS reader. Formats without a DDS
// layout are refused with nothing written.

#include "core/io/image.h"

Vector<uint8_t> save_dds_buffer(const Ref<Image> &p_img);
// Encodes first and replaces the file only once the bytes are complete.
Error save_dds_file(const String &p_path, const Ref<Image> &p_img);
