#pragma once

// The pixel layouts a DDS file can hold, shared by the DDS reader and writer:
// one row per layout with its Image format and stored size, and the choice of
// a row from a file's pixel-format header.

#include "core/io/image.h"

enum DDSFormat {
	DDS_DXT1,
	DDS_DXT3,
	DDS_DXT5,
	DDS_ATI1,
	DDS_ATI2,
	DDS_BC6U,
	DDS_BC6S,
	DDS_BC7,
	DDS_R16,
	DDS_RG16,
	DDS_RGBA16,
	DDS_R16I,
	DDS_RG16I,
	DDS_RGBA16I,
	DDS_R16F,
	DDS_RG16F,
	DDS_RGBA16F,
	DDS_R32F,
	DDS_RG32F,
	DDS_RGB32F,
	DDS_RGBA32F,
	DDS_RGB9E5,
	DDS_RGB8,
	DDS_RGBA8,
	DDS_RGBX8,
	DDS_BGR8,
	DDS_BGRA8,
	DDS_BGRX8,
	DDS_BGR5A1,
	DDS_BGR565,
	DDS_B2GR3,
	DDS_B2GR3A8,
	DDS_BGR10A2,
	DDS_RGB10A2,
	DDS_BGRA4,
	DDS_LUMINANCE,
	DDS_LUMINANCE_ALPHA,
	DDS_LUMINANCE_ALPHA_4,
	DDS_RG8,
	DDS_R8,
	DDS_MAX
};

struct DDSFormatRecord {
	const char *name;
	bool compressed;
	uint32_t divisor;
	uint32_t block_size;
	Image::Format format;
};

extern const DDSFormatRecord dds_format_records[DDS_MAX];

// The pixel-format header fields that choose a row.
struct DDSPixelFormat {
	uint32_t flags = 0;
	uint32_t fourcc = 0;
	uint32_t bit_count = 0;
	uint32_t masks[4] = {}; // R, G, B, A
};

enum : uint32_t {
	DDPF_ALPHAPIXELS = 0x1,
	DDPF_ALPHAONLY = 0x2,
	DDPF_FOURCC = 0x4,
	DDPF_RGB = 0x40,
};

constexpr uint32_t dds_fourcc(const char (&p_code)[5]) {
	return uint32_t(uint8_t(p_code[0])) | uint32_t(uint8_t(p_code[1])) << 8 | uint32_t(uint8_t(p_code[2])) << 16 |
		   uint32_t(uint8_t(p_code[3])) << 24;
}

namespace DDSFormatChoice {

// Row of a FourCC other than "DX10"; false for an unknown one.
bool from_fourcc(uint32_t p_fourcc, DDSFormat &r_format);
// Row of a DXGI format; DDS_MAX when the table has none.
DDSFormat from_dxgi(uint32_t p_dxgi);
// Row from the RGB masks (flag 0x40 set); DDS_MAX for none.
DDSFormat from_masks(const DDSPixelFormat &p_pf);
// Row from the luminance layouts; DDS_MAX for none.
DDSFormat from_luminance(const DDSPixelFormat &p_pf);

} // namespace DDSFormatChoice
