#include "modules/etcpak/image_decompress_etcpak.h"

#include "core/error/error_macros.h"
#include "core/io/image_block_decode.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/etcpak/etc_block.h"

namespace image_decompress_etcpak_local {

// EAC red blocks leave green and blue 0 and alpha opaque.
void clear_to_opaque_black(uint8_t *p_dst, int p_pitch) {
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			uint8_t *px = p_dst + y * p_pitch + x * 4;
			px[0] = px[1] = px[2] = 0;
			px[3] = 255;
		}
	}
}

void decode_r11_block(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	clear_to_opaque_black(p_dst, p_pitch);
	ETCBlock::decode_r11(p_block, p_dst, p_pitch, 0);
}

// Red block first, then green.
void decode_rg11_block(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	decode_r11_block(p_block, p_dst, p_pitch);
	ETCBlock::decode_r11(p_block + 8, p_dst, p_pitch, 1);
}

// Alpha block first, then the colour block.
void decode_rgba8_block(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	ETCBlock::decode_rgb(p_block + 8, p_dst, p_pitch);
	ETCBlock::decode_alpha(p_block, p_dst, p_pitch);
}

bool choose(Image::Format p_format, ImageBlockDecoding &r_decoding) {
	switch (p_format) {
		case Image::FORMAT_ETC:
		case Image::FORMAT_ETC2_RGB8:
			r_decoding = {ETCBlock::decode_rgb, 8, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_ETC2_R11:
			r_decoding = {decode_r11_block, 8, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_ETC2_RG11:
			r_decoding = {decode_rg11_block, 16, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_ETC2_RGBA8:
		case Image::FORMAT_ETC2_RA_AS_RG:
			r_decoding = {decode_rgba8_block, 16, Image::FORMAT_RGBA8};
			return true;
		default:
			return false;
	}
}

} // namespace image_decompress_etcpak_local

void _decompress_etc(Image *p_image) {
	// The clock is read only for the verbose timing line.
	const bool verbose = is_print_verbose_enabled();
	const uint64_t start = verbose ? OS::get_singleton()->get_ticks_msec() : 0;
	const Image::Format source = p_image->get_format();
	ImageBlockDecoding decoding;
	ERR_FAIL_COND_MSG(!image_decompress_etcpak_local::choose(source, decoding),
					  vformat("etcpak: Can't decompress image %s with an unknown format: %s.", p_image->get_path(),
							  Image::get_format_name(source)));
	if (!ImageBlockDecode::decompress(p_image, decoding)) {
		return;
	}
	if (source == Image::FORMAT_ETC2_RA_AS_RG) {
		p_image->convert_ra_rgba8_to_rg();
	}
	if (verbose) {
		print_line(vformat("etcpak: Decompression of %dx%d %s image %s with %d mipmaps took %d ms.",
						   p_image->get_width(), p_image->get_height(), Image::get_format_name(source),
						   p_image->get_path(), p_image->get_mipmap_count(),
						   int64_t(OS::get_singleton()->get_ticks_msec() - start)));
	}
}
