#pragma once

// Conversion between PNG bytes and Image through libpng's simplified API.
// Every PNG is delivered as 8-bit channels (L8, LA8, RGB8 or RGBA8); the target
// image is filled only once decoding has fully succeeded. Safe on any thread.

#include "core/error/error_list.h"
#include "core/templates/vector.h"

class Image;
template <typename T>
class Ref;

namespace PNGDriverCommon {

// Replaces p_image's contents with the decoded PNG. force_linear takes 16-bit
// data without colour-space chunks as linear when reducing it to 8 bits.
Error png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image);
// Appends the PNG encoding of p_image to r_buffer; p_image is left unchanged.
Error image_to_png(const Ref<Image> &p_image, Vector<uint8_t> &r_buffer);

} // namespace PNGDriverCommon
