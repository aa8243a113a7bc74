// Resampling kernels, specialised per component type and channel count so the
// inner loops have fixed strides. Positions map destination pixel centres into
// the source: (index + 0.5) * source edge / destination edge.

#include "core/io/image_resample.h"

#include "core/io/image_half.h"
#include "core/os/memory.h"

#include <cmath>
#include <cstring>

namespace image_resample_local {

using namespace ImageResample;

// Rounds to nearest (ties to even, the default rounding mode) and clamps; NaN stores 0.
float round_clamp(float p_value, float p_max) {
	if (!(p_value == p_value)) {
		return 0.0f;
	}
	const float v = std::nearbyint(p_value);
	return v < 0.0f ? 0.0f : (v > p_max ? p_max : v);
}

template <ComponentType TYPE>
struct Component;

template <>
struct Component<COMPONENT_U8> {
	static constexpr int SIZE = 1;
	static float read(const uint8_t *p) { return float(p[0]); }
	static void write(uint8_t *p, float p_value) { p[0] = uint8_t(round_clamp(p_value, 255.0f)); }
};

template <>
struct Component<COMPONENT_U16> {
	static constexpr int SIZE = 2;
	static float read(const uint8_t *p) {
		uint16_t v;
		memcpy(&v, p, 2);
		return float(v);
	}
	static void write(uint8_t *p, float p_value) {
		const uint16_t v = uint16_t(round_clamp(p_value, 65535.0f));
		memcpy(p, &v, 2);
	}
	// Bilinear results lie between their taps and are truncated toward zero.
	static void write_truncated(uint8_t *p, float p_value) {
		const uint16_t v = uint16_t(p_value < 0.0f ? 0.0f : (p_value > 65535.0f ? 65535.0f : p_value));
		memcpy(p, &v, 2);
	}
};

template <>
struct Component<COMPONENT_HALF> {
	static constexpr int SIZE = 2;
	static float read(const uint8_t *p) {
		uint16_t v;
		memcpy(&v, p, 2);
		return ImageHalf::to_float(v);
	}
	static void write(uint8_t *p, float p_value) {
		const uint16_t v = ImageHalf::from_float(p_value);
		memcpy(p, &v, 2);
	}
	static void write_truncated(uint8_t *p, float p_value) { write(p, p_value); }
};

template <>
struct Component<COMPONENT_FLOAT> {
	static constexpr int SIZE = 4;
	static float read(const uint8_t *p) {
		float v;
		memcpy(&v, p, 4);
		return v;
	}
	static void write(uint8_t *p, float p_value) { memcpy(p, &p_value, 4); }
	static void write_truncated(uint8_t *p, float p_value) { write(p, p_value); }
};

// Bilinear position of one destination index along one axis.
struct BilinearTap {
	uint32_t near;
	uint32_t far;
	uint32_t fraction; // distance from the near centre, 1/256 units
};

BilinearTap bilinear_tap(uint32_t p_index, uint32_t p_src, uint32_t p_dst) {
	const uint64_t p = uint64_t((p_index + 0.5) * p_src * 256 / p_dst);
	BilinearTap tap;
	tap.near = p < 128 ? 0 : uint32_t((p - 128) >> 8);
	tap.far = uint32_t((p + 128) >> 8);
	tap.far = tap.far < p_src ? tap.far : p_src - 1;
	tap.fraction = uint32_t((p + 128) & 255);
	return tap;
}

template <int C>
void bilinear_u8(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
	for (uint32_t y = 0; y < p_dst_size.height; y++) {
		const BilinearTap ty = bilinear_tap(y, p_src_size.height, p_dst_size.height);
		const uint8_t *row0 = p_src + uint64_t(ty.near) * p_src_size.width * C;
		const uint8_t *row1 = p_src + uint64_t(ty.far) * p_src_size.width * C;
		const int32_t fy = int32_t(ty.fraction);
		uint8_t *out = p_dst + uint64_t(y) * p_dst_size.width * C;
		for (uint32_t x = 0; x < p_dst_size.width; x++) {
			const BilinearTap tx = bilinear_tap(x, p_src_size.width, p_dst_size.width);
			const int32_t fx = int32_t(tx.fraction);
			for (int c = 0; c < C; c++) {
				const int32_t p00 = row0[tx.near * C + c];
				const int32_t p01 = row0[tx.far * C + c];
				const int32_t p10 = row1[tx.near * C + c];
				const int32_t p11 = row1[tx.far * C + c];
				const int32_t top = (p00 << 8) + (p01 - p00) * fx;
				const int32_t bottom = (p10 << 8) + (p11 - p10) * fx;
				const int32_t value = top + (((bottom - top) * fy) >> 8);
				out[x * C + c] = uint8_t(value >> 8);
			}
		}
	}
}

template <ComponentType TYPE, int C>
void bilinear_float(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
	using Comp = Component<TYPE>;
	constexpr int PX = Comp::SIZE * C;
	for (uint32_t y = 0; y < p_dst_size.height; y++) {
		const BilinearTap ty = bilinear_tap(y, p_src_size.height, p_dst_size.height);
		const uint8_t *row0 = p_src + uint64_t(ty.near) * p_src_size.width * PX;
		const uint8_t *row1 = p_src + uint64_t(ty.far) * p_src_size.width * PX;
		const float wy = float(ty.fraction) / 256.0f;
		uint8_t *out = p_dst + uint64_t(y) * p_dst_size.width * PX;
		for (uint32_t x = 0; x < p_dst_size.width; x++) {
			const BilinearTap tx = bilinear_tap(x, p_src_size.width, p_dst_size.width);
			const float wx = float(tx.fraction) / 256.0f;
			for (int c = 0; c < C; c++) {
				const int ofs = c * Comp::SIZE;
				const float p00 = Comp::read(row0 + uint64_t(tx.near) * PX + ofs);
				const float p01 = Comp::read(row0 + uint64_t(tx.far) * PX + ofs);
				const float p10 = Comp::read(row1 + uint64_t(tx.near) * PX + ofs);
				const float p11 = Comp::read(row1 + uint64_t(tx.far) * PX + ofs);
				const float top = (p01 - p00) * wx + p00;
				const float bottom = (p11 - p10) * wx + p10;
				Comp::write_truncated(out + uint64_t(x) * PX + ofs, (bottom - top) * wy + top);
			}
		}
	}
}

uint32_t clamp_index(int64_t p_index, uint32_t p_edge) {
	return p_index < 0 ? 0 : (p_index >= int64_t(p_edge) ? p_edge - 1 : uint32_t(p_index));
}

template <ComponentType TYPE, int C>
void cubic(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
	using Comp = Component<TYPE>;
	constexpr int PX = Comp::SIZE * C;
	const double ratio_x = double(p_src_size.width) / p_dst_size.width;
	const double ratio_y = double(p_src_size.height) / p_dst_size.height;
	for (uint32_t y = 0; y < p_dst_size.height; y++) {
		const double sy = (y + 0.5) * ratio_y - 0.5;
		const int32_t base_y = int32_t(sy);
		const double fy = sy - base_y;
		for (uint32_t x = 0; x < p_dst_size.width; x++) {
			const double sx = (x + 0.5) * ratio_x - 0.5;
			const int32_t base_x = int32_t(sx);
			const double fx = sx - base_x;
			double sum[C] = {};
			for (int m = -1; m <= 2; m++) {
				const double wy = cubic_weight(fy - m);
				const uint8_t *row =
						p_src + uint64_t(clamp_index(int64_t(base_y) + m, p_src_size.height)) * p_src_size.width * PX;
				for (int n = -1; n <= 2; n++) {
					const double weight = cubic_weight(n - fx) * wy;
					const uint8_t *pixel = row + uint64_t(clamp_index(int64_t(base_x) + n, p_src_size.width)) * PX;
					for (int c = 0; c < C; c++) {
						sum[c] = Comp::read(pixel + c * Comp::SIZE) * weight + sum[c];
					}
				}
			}
			uint8_t *out = p_dst + (uint64_t(y) * p_dst_size.width + x) * PX;
			for (int c = 0; c < C; c++) {
				Comp::write(out + c * Comp::SIZE, float(sum[c]));
			}
		}
	}
}

// One Lanczos window along an axis: taps first..last of the source.
struct LanczosAxis {
	float ratio;
	float support;
	int32_t reach;
};

LanczosAxis lanczos_axis(uint32_t p_src, uint32_t p_dst) {
	LanczosAxis axis;
	axis.ratio = float(p_src) / float(p_dst);
	axis.support = axis.ratio > 1.0f ? axis.ratio : 1.0f;
	axis.reach = int32_t(axis.support * 3.0f);
	return axis;
}

// Fills p_weights for destination index p_index and returns the first tap; r_count taps.
int64_t lanczos_window(const LanczosAxis &p_axis, uint32_t p_index, uint32_t p_src, float *p_weights,
					   int32_t &r_count) {
	const float centre = (float(p_index) + 0.5f) * p_axis.ratio;
	const int64_t c = int64_t(centre);
	const int64_t first = c - p_axis.reach + 1 > 0 ? c - p_axis.reach + 1 : 0;
	const int64_t last = c + p_axis.reach < int64_t(p_src) - 1 ? c + p_axis.reach : int64_t(p_src) - 1;
	r_count = int32_t(last - first + 1);
	for (int64_t j = first; j <= last; j++) {
		p_weights[j - first] = lanczos3_weight((float(j) + 0.5f - centre) / p_axis.support);
	}
	return first;
}

template <ComponentType TYPE, int C>
void lanczos(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
	using Comp = Component<TYPE>;
	constexpr int PX = Comp::SIZE * C;
	const LanczosAxis ax = lanczos_axis(p_src_size.width, p_dst_size.width);
	const LanczosAxis ay = lanczos_axis(p_src_size.height, p_dst_size.height);
	float *buffer = memnew_arr(float, uint64_t(p_dst_size.width) * p_src_size.height * C);
	float *weights_x = memnew_arr(float, size_t(2 * ax.reach));
	float *weights_y = memnew_arr(float, size_t(2 * ay.reach));
	if (!buffer || !weights_x || !weights_y) {
		// Without work memory the destination is still written once: all zero.
		memset(p_dst, 0, uint64_t(p_dst_size.width) * p_dst_size.height * PX);
	} else {
		for (uint32_t x = 0; x < p_dst_size.width; x++) {
			int32_t count;
			const int64_t first = lanczos_window(ax, x, p_src_size.width, weights_x, count);
			for (uint32_t y = 0; y < p_src_size.height; y++) {
				const uint8_t *row = p_src + (uint64_t(y) * p_src_size.width + uint64_t(first)) * PX;
				float *out = buffer + (uint64_t(y) * p_dst_size.width + x) * C;
				for (int c = 0; c < C; c++) {
					float total = 0.0f;
					float sum = 0.0f;
					for (int32_t k = 0; k < count; k++) {
						total += weights_x[k];
						sum += Comp::read(row + uint64_t(k) * PX + c * Comp::SIZE) * weights_x[k];
					}
					out[c] = sum / total;
				}
			}
		}
		for (uint32_t y = 0; y < p_dst_size.height; y++) {
			int32_t count;
			const int64_t first = lanczos_window(ay, y, p_src_size.height, weights_y, count);
			for (uint32_t x = 0; x < p_dst_size.width; x++) {
				const float *column = buffer + (uint64_t(first) * p_dst_size.width + x) * C;
				uint8_t *out = p_dst + (uint64_t(y) * p_dst_size.width + x) * PX;
				for (int c = 0; c < C; c++) {
					float total = 0.0f;
					float sum = 0.0f;
					for (int32_t k = 0; k < count; k++) {
						total += weights_y[k];
						sum += column[uint64_t(k) * p_dst_size.width * C + c] * weights_y[k];
					}
					Comp::write(out + c * Comp::SIZE, sum / total);
				}
			}
		}
	}
	memdelete_arr(weights_y);
	memdelete_arr(weights_x);
	memdelete_arr(buffer);
}

template <int PX>
void nearest(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
	for (uint32_t y = 0; y < p_dst_size.height; y++) {
		const uint64_t sy = uint64_t((y + 0.5) * p_src_size.height / p_dst_size.height);
		const uint8_t *row = p_src + sy * p_src_size.width * PX;
		uint8_t *out = p_dst + uint64_t(y) * p_dst_size.width * PX;
		for (uint32_t x = 0; x < p_dst_size.width; x++) {
			const uint64_t sx = uint64_t((x + 0.5) * p_src_size.width / p_dst_size.width);
			memcpy(out + uint64_t(x) * PX, row + sx * PX, PX);
		}
	}
}

using Kernel = void (*)(const uint8_t *, uint8_t *, Size, Size);

// Picks the instance of a kernel family for a component type and channel count (1..4).
template <template <ComponentType, int> class FAMILY>
Kernel select(ComponentType p_type, int p_channels) {
	static const Kernel TABLE[4][4] = {
			{FAMILY<COMPONENT_U8, 1>::run, FAMILY<COMPONENT_U8, 2>::run, FAMILY<COMPONENT_U8, 3>::run,
			 FAMILY<COMPONENT_U8, 4>::run},
			{FAMILY<COMPONENT_U16, 1>::run, FAMILY<COMPONENT_U16, 2>::run, FAMILY<COMPONENT_U16, 3>::run,
			 FAMILY<COMPONENT_U16, 4>::run},
			{FAMILY<COMPONENT_HALF, 1>::run, FAMILY<COMPONENT_HALF, 2>::run, FAMILY<COMPONENT_HALF, 3>::run,
			 FAMILY<COMPONENT_HALF, 4>::run},
			{FAMILY<COMPONENT_FLOAT, 1>::run, FAMILY<COMPONENT_FLOAT, 2>::run, FAMILY<COMPONENT_FLOAT, 3>::run,
			 FAMILY<COMPONENT_FLOAT, 4>::run},
	};
	return TABLE[p_type][p_channels - 1];
}

template <ComponentType TYPE, int C>
struct BilinearFamily {
	static void run(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
		if constexpr (TYPE == COMPONENT_U8) {
			bilinear_u8<C>(p_src, p_dst, p_src_size, p_dst_size);
		} else {
			bilinear_float<TYPE, C>(p_src, p_dst, p_src_size, p_dst_size);
		}
	}
};

template <ComponentType TYPE, int C>
struct CubicFamily {
	static void run(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
		cubic<TYPE, C>(p_src, p_dst, p_src_size, p_dst_size);
	}
};

template <ComponentType TYPE, int C>
struct LanczosFamily {
	static void run(const uint8_t *p_src, uint8_t *p_dst, Size p_src_size, Size p_dst_size) {
		lanczos<TYPE, C>(p_src, p_dst, p_src_size, p_dst_size);
	}
};

} // namespace image_resample_local

using namespace image_resample_local;

double ImageResample::cubic_weight(double p_t) {
	const double a = p_t < 0.0 ? -p_t : p_t;
	if (a <= 1.0) {
		return (1.5 * a - 2.5) * a * a + 1.0;
	}
	if (a < 2.0) {
		return ((2.5 - 0.5 * a) * a - 4.0) * a + 2.0;
	}
	return 0.0;
}

float ImageResample::lanczos3_weight(float p_t) {
	if (p_t <= -3.0f || p_t >= 3.0f) {
		return 0.0f;
	}
	const float pi = 3.1415927f;
	const float u1 = pi * p_t;
	const float u2 = (p_t / 3.0f) * pi;
	const float s1 = u1 == 0.0f ? 1.0f : std::sin(u1) / u1;
	const float s2 = u2 == 0.0f ? 1.0f : std::sin(u2) / u2;
	return s1 * s2;
}

void ImageResample::resample_nearest(int p_pixel_size, const uint8_t *p_src, uint8_t *p_dst, Size p_src_size,
									 Size p_dst_size) {
	static const Kernel BY_SIZE[16] = {nearest<1>,	nearest<2>,	 nearest<3>,  nearest<4>,  nearest<5>,	nearest<6>,
									   nearest<7>,	nearest<8>,	 nearest<9>,  nearest<10>, nearest<11>, nearest<12>,
									   nearest<13>, nearest<14>, nearest<15>, nearest<16>};
	BY_SIZE[p_pixel_size - 1](p_src, p_dst, p_src_size, p_dst_size);
}

void ImageResample::resample_bilinear(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst,
									  Size p_src_size, Size p_dst_size) {
	select<BilinearFamily>(p_type, p_channels)(p_src, p_dst, p_src_size, p_dst_size);
}

void ImageResample::resample_cubic(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst,
								   Size p_src_size, Size p_dst_size) {
	select<CubicFamily>(p_type, p_channels)(p_src, p_dst, p_src_size, p_dst_size);
}

void ImageResample::resample_lanczos(ComponentType p_type, int p_channels, const uint8_t *p_src, uint8_t *p_dst,
									 Size p_src_size, Size p_dst_size) {
	select<LanczosFamily>(p_type, p_channels)(p_src, p_dst, p_src_size, p_dst_size);
}

void ImageResample::reduce_box_2x2(const uint8_t *p_src, uint8_t *p_dst, uint32_t p_width, uint32_t p_height) {
	const uint32_t dst_w = p_width >> 1 > 0 ? p_width >> 1 : 1;
	const uint32_t dst_h = p_height >> 1 > 0 ? p_height >> 1 : 1;
	const uint64_t stride = uint64_t(p_width) * 2;
	for (uint32_t i = 0; i < dst_h; i++) {
		const uint8_t *upper = p_src + (p_height == 1 ? 0 : 2 * uint64_t(i)) * stride;
		const uint8_t *lower = p_height == 1 ? upper : upper + stride;
		uint8_t *out = p_dst + uint64_t(i) * dst_w * 2;
		for (uint32_t k = 0; k < dst_w; k++) {
			const uint64_t left = p_width == 1 ? 0 : 4 * uint64_t(k);
			const uint64_t right = p_width == 1 ? 0 : left + 2;
			for (int c = 0; c < 2; c++) {
				out[2 * k + c] =
						uint8_t((upper[left + c] + upper[right + c] + lower[left + c] + lower[right + c] + 2) >> 2);
			}
		}
	}
}
