#pragma once

// The per-pixel work of Image::resize and of the two-channel mip reduction.
// Each kernel reads a tightly packed source pixel array and writes every
// component of a tightly packed destination array exactly once; the caller
// guarantees sizes of at least 1, arrays of the stated sizes and no overlap.
// Pure functions: safe on any thread for distinct arrays.

#include <cstdint>

namespace ImageResample {

enum ComponentType {
	COMPONENT_U8,
	COMPONENT_U16,
	COMPONENT_HALF,
	COMPONENT_FLOAT,
};

struct Size {
	uint32_t width;
	uint32_t height;
};

// Keys cubic convolution (a = -0.5), double precision; support 2.
double cubic_weight(double p_t);
// sinc(pi t) sinc(pi t / 3) in single precision; support 3.
float lanczos3_weight(float p_t);

// Copies the pixel (p_pixel_size bytes) whose centre is nearest each destination centre.
void resample_nearest(int p_pixel_size, const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size);
// Fixed-point positions with 8 fraction bits; 8-bit data in integers, the
// other types in single precision with truncated 16-bit results.
void resample_bilinear(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst, Size p_src_size,
					   Size p_dst_size);
// 4x4 taps of the cubic weight, unnormalised; integer results rounded (ties to even) and clamped.
void resample_cubic(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst, Size p_src_size,
					Size p_dst_size);
// Separable Lanczos (a = 3) through a single-precision buffer; normalised windows.
void resample_lanczos(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst, Size p_src_size,
					  Size p_dst_size);

// Halves two-channel 8-bit pixels: (a + b + c + d + 2) >> 2 per channel; an
// edge of 1 reuses its pixel, an odd last row or column is not read.
void reduce_box_2x2(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_width, uint32_t p_height);

} // namespace ImageResample
