#include "modules/ktx/ktx_formats.h"

namespace ktx_formats_local {

struct FormatRow {
	uint32_t code;
	Image::Format format;
	bool srgb;
};

constexpr FormatRow GL_ROWS[] = {
		{0x1909, Image::FORMAT_L8, false},			 {0x190A, Image::FORMAT_LA8, false},
		{0x8051, Image::FORMAT_RGB8, false},		 {0x8054, Image::FORMAT_RGB16, false},
		{0x8056, Image::FORMAT_RGBA4444, false},	 {0x8058, Image::FORMAT_RGBA8, false},
		{0x805B, Image::FORMAT_RGBA16, false},		 {0x8229, Image::FORMAT_R8, false},
		{0x8232, Image::FORMAT_R8, false},			 {0x822A, Image::FORMAT_R16, false},
		{0x822B, Image::FORMAT_RG8, false},			 {0x822C, Image::FORMAT_RG16, false},
		{0x822D, Image::FORMAT_RH, false},			 {0x822E, Image::FORMAT_RF, false},
		{0x822F, Image::FORMAT_RGH, false},			 {0x8230, Image::FORMAT_RGF, false},
		{0x8234, Image::FORMAT_R16I, false},		 {0x823A, Image::FORMAT_RG16I, false},
		{0x83F0, Image::FORMAT_DXT1, false},		 {0x83F1, Image::FORMAT_DXT1, false},
		{0x83F2, Image::FORMAT_DXT3, false},		 {0x83F3, Image::FORMAT_DXT5, false},
		{0x8814, Image::FORMAT_RGBAF, false},		 {0x8815, Image::FORMAT_RGBF, false},
		{0x881A, Image::FORMAT_RGBAH, false},		 {0x881B, Image::FORMAT_RGBH, false},
		{0x8C3D, Image::FORMAT_RGBE9995, false},	 {0x8C41, Image::FORMAT_RGB8, true},
		{0x8C43, Image::FORMAT_RGBA8, true},		 {0x8D62, Image::FORMAT_RGB565, false},
		{0x8D64, Image::FORMAT_ETC, false},			 {0x8D76, Image::FORMAT_RGBA16I, false},
		{0x8D77, Image::FORMAT_RGB16I, false},		 {0x8DBB, Image::FORMAT_RGTC_R, false},
		{0x8DBD, Image::FORMAT_RGTC_RG, false},		 {0x8E8C, Image::FORMAT_BPTC_RGBA, false},
		{0x8E8F, Image::FORMAT_BPTC_RGBFU, false},	 {0x9270, Image::FORMAT_ETC2_R11, false},
		{0x9272, Image::FORMAT_ETC2_RG11, false},	 {0x9274, Image::FORMAT_ETC2_RGB8, false},
		{0x9278, Image::FORMAT_ETC2_RGBA8, false},	 {0x93B0, Image::FORMAT_ASTC_4x4_HDR, false},
		{0x93B7, Image::FORMAT_ASTC_8x8_HDR, false}, {0x93D0, Image::FORMAT_ASTC_4x4, false},
		{0x93D7, Image::FORMAT_ASTC_8x8, false},
};

constexpr FormatRow VK_ROWS[] = {
		{2, Image::FORMAT_RGBA4444, false},
		{4, Image::FORMAT_RGB565, false},
		{9, Image::FORMAT_L8, false},
		{13, Image::FORMAT_R8, false},
		{16, Image::FORMAT_LA8, false},
		{20, Image::FORMAT_RG8, false},
		{27, Image::FORMAT_RGB8, false},
		{29, Image::FORMAT_RGB8, true},
		{41, Image::FORMAT_RGBA8, false},
		{43, Image::FORMAT_RGBA8, true},
		{70, Image::FORMAT_R16, false},
		{74, Image::FORMAT_R16I, false},
		{76, Image::FORMAT_RH, false},
		{77, Image::FORMAT_RG16, false},
		{81, Image::FORMAT_RG16I, false},
		{83, Image::FORMAT_RGH, false},
		{84, Image::FORMAT_RGB16, false},
		{88, Image::FORMAT_RGB16I, false},
		{90, Image::FORMAT_RGBH, false},
		{91, Image::FORMAT_RGBA16, false},
		{95, Image::FORMAT_RGBA16I, false},
		{97, Image::FORMAT_RGBAH, false},
		{100, Image::FORMAT_RF, false},
		{103, Image::FORMAT_RGF, false},
		{106, Image::FORMAT_RGBF, false},
		{109, Image::FORMAT_RGBAF, false},
		{123, Image::FORMAT_RGBE9995, false},
		{131, Image::FORMAT_DXT1, false},
		{133, Image::FORMAT_DXT1, false},
		{135, Image::FORMAT_DXT3, false},
		{137, Image::FORMAT_DXT5, false},
		{139, Image::FORMAT_RGTC_R, false},
		{141, Image::FORMAT_RGTC_RG, false},
		{143, Image::FORMAT_BPTC_RGBFU, false},
		{144, Image::FORMAT_BPTC_RGBF, false},
		{145, Image::FORMAT_BPTC_RGBA, false},
		{147, Image::FORMAT_ETC2_RGB8, false},
		{151, Image::FORMAT_ETC2_RGBA8, false},
		{153, Image::FORMAT_ETC2_R11, false},
		{155, Image::FORMAT_ETC2_RG11, false},
		{157, Image::FORMAT_ASTC_4x4_HDR, false},
		{158, Image::FORMAT_ASTC_4x4, false},
		{171, Image::FORMAT_ASTC_8x8_HDR, false},
		{172, Image::FORMAT_ASTC_8x8, false},
};

template <size_t N>
bool find(const FormatRow (&p_rows)[N], uint32_t p_code, Image::Format &r_format, bool &r_srgb) {
	for (const FormatRow &row : p_rows) {
		if (row.code == p_code) {
			r_format = row.format;
			r_srgb = row.srgb;
			return true;
		}
	}
	return false;
}

} // namespace ktx_formats_local

using namespace ktx_formats_local;

bool KTXFormats::from_gl_internal_format(uint32_t p_format, Image::Format &r_format, bool &r_srgb) {
	return find(GL_ROWS, p_format, r_format, r_srgb);
}

bool KTXFormats::from_vk_format(uint32_t p_format, Image::Format &r_format, bool &r_srgb) {
	return find(VK_ROWS, p_format, r_format, r_srgb);
}
