#include "modules/dds/dds_format.h"

const DDSFormatRecord dds_format_records[DDS_MAX] = {
		{"DXT1/BC1", true, 4, 8, Image::FORMAT_DXT1},
		{"DXT2/DXT3/BC2", true, 4, 16, Image::FORMAT_DXT3},
		{"DXT4/DXT5/BC3", true, 4, 16, Image::FORMAT_DXT5},
		{"ATI1/BC4", true, 4, 8, Image::FORMAT_RGTC_R},
		{"ATI2/A2XY/BC5", true, 4, 16, Image::FORMAT_RGTC_RG},
		{"BC6UF", true, 4, 16, Image::FORMAT_BPTC_RGBFU},
		{"BC6SF", true, 4, 16, Image::FORMAT_BPTC_RGBF},
		{"BC7", true, 4, 16, Image::FORMAT_BPTC_RGBA},
		{"R16", false, 1, 2, Image::FORMAT_R16},
		{"RG16", false, 1, 4, Image::FORMAT_RG16},
		{"RGBA16", false, 1, 8, Image::FORMAT_RGBA16},
		{"R16I", false, 1, 2, Image::FORMAT_R16I},
		{"RG16I", false, 1, 4, Image::FORMAT_RG16I},
		{"RGBA16I", false, 1, 8, Image::FORMAT_RGBA16I},
		{"R16F", false, 1, 2, Image::FORMAT_RH},
		{"RG16F", false, 1, 4, Image::FORMAT_RGH},
		{"RGBA16F", false, 1, 8, Image::FORMAT_RGBAH},
		{"R32F", false, 1, 4, Image::FORMAT_RF},
		{"RG32F", false, 1, 8, Image::FORMAT_RGF},
		{"RGB32F", false, 1, 12, Image::FORMAT_RGBF},
		{"RGBA32F", false, 1, 16, Image::FORMAT_RGBAF},
		{"RGB9E5", false, 1, 4, Image::FORMAT_RGBE9995},
		{"RGB8", false, 1, 3, Image::FORMAT_RGB8},
		{"RGBA8", false, 1, 4, Image::FORMAT_RGBA8},
		{"RGBX8", false, 1, 4, Image::FORMAT_RGB8},
		{"BGR8", false, 1, 3, Image::FORMAT_RGB8},
		{"BGRA8", false, 1, 4, Image::FORMAT_RGBA8},
		{"BGRX8", false, 1, 4, Image::FORMAT_RGB8},
		{"BGR5A1", false, 1, 2, Image::FORMAT_RGBA8},
		{"BGR565", false, 1, 2, Image::FORMAT_RGB565},
		{"B2GR3", false, 1, 1, Image::FORMAT_RGB8},
		{"B2GR3A8", false, 1, 2, Image::FORMAT_RGBA8},
		{"BGR10A2", false, 1, 4, Image::FORMAT_RGBA8},
		{"RGB10A2", false, 1, 4, Image::FORMAT_RGBA8},
		{"BGRA4", false, 1, 2, Image::FORMAT_RGBA4444},
		{"GRAYSCALE", false, 1, 1, Image::FORMAT_L8},
		{"GRAYSCALE_ALPHA", false, 1, 2, Image::FORMAT_LA8},
		{"GRAYSCALE_ALPHA_4", false, 1, 1, Image::FORMAT_LA8},
		{"RG8", false, 1, 2, Image::FORMAT_RG8},
		{"R8", false, 1, 1, Image::FORMAT_R8},
};

namespace dds_format_local {

struct FourCCRow {
	uint32_t fourcc;
	DDSFormat format;
};

constexpr FourCCRow FOURCC_ROWS[] = {
		{dds_fourcc("DXT1"), DDS_DXT1},
		{dds_fourcc("DXT2"), DDS_DXT3},
		{dds_fourcc("DXT3"), DDS_DXT3},
		{dds_fourcc("DXT4"), DDS_DXT5},
		{dds_fourcc("DXT5"), DDS_DXT5},
		{dds_fourcc("ATI1"), DDS_ATI1},
		{dds_fourcc("BC4U"), DDS_ATI1},
		{dds_fourcc("ATI2"), DDS_ATI2},
		{dds_fourcc("BC5U"), DDS_ATI2},
		{dds_fourcc("A2XY"), DDS_ATI2},
		{36, DDS_RGBA16},
		{111, DDS_R16F},
		{112, DDS_RG16F},
		{113, DDS_RGBA16F},
		{114, DDS_R32F},
		{115, DDS_RG32F},
		{116, DDS_RGBA32F},
};

struct DXGIRow {
	uint32_t dxgi;
	DDSFormat format;
};

constexpr DXGIRow DXGI_ROWS[] = {
		{2, DDS_RGBA32F},	 {6, DDS_RGB32F},  {10, DDS_RGBA16F}, {11, DDS_RGBA16}, {12, DDS_RGBA16I}, {16, DDS_RG32F},
		{24, DDS_RGB10A2},	 {28, DDS_RGBA8},  {29, DDS_RGBA8},	  {34, DDS_RG16F},	{35, DDS_RG16},	   {36, DDS_RG16I},
		{41, DDS_R32F},		 {49, DDS_RG8},	   {54, DDS_R16F},	  {56, DDS_R16},	{57, DDS_R16I},	   {61, DDS_R8},
		{65, DDS_LUMINANCE}, {67, DDS_RGB9E5}, {71, DDS_DXT1},	  {72, DDS_DXT1},	{74, DDS_DXT3},	   {75, DDS_DXT3},
		{77, DDS_DXT5},		 {78, DDS_DXT5},   {80, DDS_ATI1},	  {83, DDS_ATI2},	{85, DDS_BGR565},  {86, DDS_BGR5A1},
		{87, DDS_BGRA8},	 {95, DDS_BC6U},   {96, DDS_BC6S},	  {98, DDS_BC7},	{99, DDS_BC7},	   {115, DDS_BGRA4},
};

// One mask layout; ANY matches every value of that mask.
constexpr uint64_t ANY = uint64_t(1) << 32;

struct MaskRow {
	uint32_t bit_count;
	uint64_t r, g, b, a;
	DDSFormat format;
};

constexpr MaskRow ALPHA_MASK_ROWS[] = {
		{32, 0xff0000, 0xff00, 0xff, 0xff000000, DDS_BGRA8},
		{32, 0xff, 0xff00, 0xff0000, 0xff000000, DDS_RGBA8},
		{32, 0x3ff00000, 0xffc00, 0x3ff, 0xc0000000, DDS_BGR10A2},
		{32, 0x3ff, 0xffc00, 0x3ff00000, 0xc0000000, DDS_RGB10A2},
		{32, 0xffff, 0xffff0000, ANY, ANY, DDS_RG16},
		{16, 0x7c00, 0x3e0, 0x1f, 0x8000, DDS_BGR5A1},
		{16, 0xf00, 0xf0, 0xf, 0xf000, DDS_BGRA4},
		{16, 0xe0, 0x1c, 0x3, 0xff00, DDS_B2GR3A8},
};

constexpr MaskRow OPAQUE_MASK_ROWS[] = {
		{24, 0xff0000, 0xff00, 0xff, ANY, DDS_BGR8},  {24, 0xff, 0xff00, 0xff0000, ANY, DDS_RGB8},
		{16, 0xf800, 0x7e0, 0x1f, ANY, DDS_BGR565},	  {16, 0xff, 0xff00, 0, ANY, DDS_RG8},
		{16, 0xffff, ANY, ANY, ANY, DDS_R16},		  {8, 0xe0, 0x1c, 0x3, ANY, DDS_B2GR3},
		{32, 0xff0000, 0xff00, 0xff, ANY, DDS_BGRX8}, {32, 0xff, 0xff00, 0xff0000, ANY, DDS_RGBX8},
		{32, 0xffff, 0xffff0000, ANY, ANY, DDS_RG16},
};

bool mask_matches(uint64_t p_row, uint32_t p_value) {
	return p_row == ANY || p_row == p_value;
}

// The first row of p_rows with the bit count and R mask decides; the other masks must match.
template <size_t N>
DDSFormat choose_by_masks(const MaskRow (&p_rows)[N], const DDSPixelFormat &p_pf, bool &r_selected) {
	for (const MaskRow &row : p_rows) {
		if (row.bit_count != p_pf.bit_count || row.r != p_pf.masks[0]) {
			continue;
		}
		r_selected = true;
		const bool rest = mask_matches(row.g, p_pf.masks[1]) && mask_matches(row.b, p_pf.masks[2]) &&
						  mask_matches(row.a, p_pf.masks[3]);
		return rest ? row.format : DDS_MAX;
	}
	r_selected = false;
	return DDS_MAX;
}

} // namespace dds_format_local

using namespace dds_format_local;

bool DDSFormatChoice::from_fourcc(uint32_t p_fourcc, DDSFormat &r_format) {
	for (const FourCCRow &row : FOURCC_ROWS) {
		if (row.fourcc == p_fourcc) {
			r_format = row.format;
			return true;
		}
	}
	return false;
}

DDSFormat DDSFormatChoice::from_dxgi(uint32_t p_dxgi) {
	for (const DXGIRow &row : DXGI_ROWS) {
		if (row.dxgi == p_dxgi) {
			return row.format;
		}
	}
	return DDS_MAX;
}

DDSFormat DDSFormatChoice::from_masks(const DDSPixelFormat &p_pf) {
	bool selected = false;
	if (p_pf.flags & DDPF_ALPHAPIXELS) {
		const DDSFormat format = choose_by_masks(ALPHA_MASK_ROWS, p_pf, selected);
		// An R mask of 0xffff with another G mask, like every unlisted layout, goes on to luminance.
		if (selected && (format != DDS_MAX || p_pf.masks[0] != 0xffff)) {
			return format;
		}
		return from_luminance(p_pf);
	}
	if (p_pf.bit_count == 8 && p_pf.masks[0] == 0xff) {
		return p_pf.masks[1] == 0 && p_pf.masks[2] == 0 ? DDS_R8 : DDS_LUMINANCE;
	}
	return choose_by_masks(OPAQUE_MASK_ROWS, p_pf, selected);
}

DDSFormat DDSFormatChoice::from_luminance(const DDSPixelFormat &p_pf) {
	if (p_pf.flags & DDPF_ALPHAPIXELS) {
		if (p_pf.bit_count == 16 && p_pf.masks[0] == 0xff && p_pf.masks[3] == 0xff00) {
			return DDS_LUMINANCE_ALPHA;
		}
		if (p_pf.bit_count == 8 && p_pf.masks[0] == 0xf && p_pf.masks[3] == 0xf0) {
			return DDS_LUMINANCE_ALPHA_4;
		}
		return DDS_MAX;
	}
	if (p_pf.bit_count == 8 && p_pf.masks[0] == 0xff) {
		return DDS_LUMINANCE;
	}
	if (p_pf.bit_count == 16 && p_pf.masks[0] == 0xffff) {
		return DDS_R16;
	}
	return DDS_MAX;
}
