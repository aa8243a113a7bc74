#pragma once

// Writes level 0 of a float, half or 8-bit image as a PIZ-compressed
// single-part OpenEXR file through tinyexr; channels are stored in the order
// A, B, G, R (a single channel named Y when grayscale).

#include "core/io/image.h"

Vector<uint8_t> save_exr_buffer(const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative, float p_max_value);
// Encodes first and replaces the file only once the bytes are complete.
Error save_exr(const String &p_path, const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative,
			   float p_max_value);
