#include "modules/dds/dds_convert.h"

namespace dds_convert_local {

uint32_t read16(const uint8_t *p_src) {
	return uint32_t(p_src[0]) | uint32_t(p_src[1]) << 8;
}

uint32_t read32(const uint8_t *p_src) {
	return read16(p_src) | read16(p_src + 2) << 16;
}

// Expanding layouts run from the last pixel to the first so no stored byte is
// overwritten before it is read.
void expand_bgr5a1(uint8_t *p_data, int64_t p_pixels) {
	for (int64_t i = p_pixels - 1; i >= 0; i--) {
		const uint32_t v = read16(p_data + i * 2);
		uint8_t *dst = p_data + i * 4;
		dst[0] = uint8_t(((v >> 10) & 31) << 3);
		dst[1] = uint8_t(((v >> 5) & 31) << 3);
		dst[2] = uint8_t((v & 31) << 3);
		dst[3] = (v & 0x8000) ? 255 : 0;
	}
}

void expand_b2gr3(uint8_t *p_data, int64_t p_pixels, bool p_alpha) {
	const int src_size = p_alpha ? 2 : 1, dst_size = p_alpha ? 4 : 3;
	for (int64_t i = p_pixels - 1; i >= 0; i--) {
		const uint8_t o = p_data[i * src_size];
		const uint8_t a = p_alpha ? p_data[i * src_size + 1] : 0;
		uint8_t *dst = p_data + i * dst_size;
		dst[0] = uint8_t(o & 0xe0);
		dst[1] = uint8_t((o & 0x1c) << 3);
		dst[2] = uint8_t((o & 3) << 6);
		if (p_alpha) {
			dst[3] = a;
		}
	}
}

void expand_luminance_alpha_4(uint8_t *p_data, int64_t p_pixels) {
	for (int64_t i = p_pixels - 1; i >= 0; i--) {
		const uint8_t o = p_data[i];
		p_data[i * 2] = uint8_t((o & 15) * 17);
		p_data[i * 2 + 1] = uint8_t((o >> 4) * 17);
	}
}

void reduce_10bit(uint8_t *p_data, int64_t p_pixels, bool p_bgr) {
	for (int64_t i = 0; i < p_pixels; i++) {
		uint8_t *px = p_data + i * 4;
		const uint32_t v = read32(px);
		const uint8_t low = uint8_t((v >> 2) & 255), high = uint8_t((v >> 22) & 255);
		px[0] = p_bgr ? high : low;
		px[1] = uint8_t((v >> 12) & 255);
		px[2] = p_bgr ? low : high;
		px[3] = (v >> 30) == 3 ? 255 : uint8_t((v >> 24) & 0xc0);
	}
}

void swap_red_blue(uint8_t *p_data, int64_t p_pixels, int p_size) {
	for (int64_t i = 0; i < p_pixels; i++) {
		uint8_t *px = p_data + i * p_size;
		const uint8_t t = px[0];
		px[0] = px[2];
		px[2] = t;
	}
}

// Four stored bytes to three, optionally reversing the first three.
void drop_fourth(uint8_t *p_data, int64_t p_pixels, bool p_reverse) {
	for (int64_t i = 0; i < p_pixels; i++) {
		const uint8_t b0 = p_data[i * 4], b1 = p_data[i * 4 + 1], b2 = p_data[i * 4 + 2];
		p_data[i * 3] = p_reverse ? b2 : b0;
		p_data[i * 3 + 1] = b1;
		p_data[i * 3 + 2] = p_reverse ? b0 : b2;
	}
}

void reorder_nibbles(uint8_t *p_data, int64_t p_pixels) {
	for (int64_t i = 0; i < p_pixels; i++) {
		const uint8_t lo = p_data[i * 2], hi = p_data[i * 2 + 1];
		p_data[i * 2] = uint8_t(lo << 4 | hi >> 4);
		p_data[i * 2 + 1] = uint8_t(hi << 4 | lo >> 4);
	}
}

} // namespace dds_convert_local

using namespace dds_convert_local;

int64_t DDSConvert::decoded_size(DDSFormat p_format, int64_t p_stored_bytes) {
	switch (p_format) {
		case DDS_BGR5A1:
		case DDS_B2GR3A8:
		case DDS_LUMINANCE_ALPHA_4:
			return p_stored_bytes * 2;
		case DDS_B2GR3:
			return p_stored_bytes * 3;
		default:
			return p_stored_bytes;
	}
}

void DDSConvert::convert(DDSFormat p_format, Vector<uint8_t> &p_buffer, int64_t p_stored_bytes) {
	uint8_t *data = p_buffer.ptrw();
	const int64_t pixels = p_stored_bytes / dds_format_records[p_format].block_size;
	switch (p_format) {
		case DDS_RGBX8:
		case DDS_BGRX8:
			drop_fourth(data, pixels, p_format == DDS_BGRX8);
			p_buffer.resize(pixels * 3);
			break;
		case DDS_BGR8:
			swap_red_blue(data, pixels, 3);
			break;
		case DDS_BGRA8:
			swap_red_blue(data, pixels, 4);
			break;
		case DDS_BGR5A1:
			expand_bgr5a1(data, pixels);
			break;
		case DDS_B2GR3:
		case DDS_B2GR3A8:
			expand_b2gr3(data, pixels, p_format == DDS_B2GR3A8);
			break;
		case DDS_BGR10A2:
		case DDS_RGB10A2:
			reduce_10bit(data, pixels, p_format == DDS_BGR10A2);
			break;
		case DDS_BGRA4:
			reorder_nibbles(data, pixels);
			break;
		case DDS_LUMINANCE_ALPHA_4:
			expand_luminance_alpha_4(data, pixels);
			break;
		default:
			break;
	}
}
