#include "modules/bcdec/image_decompress_bcdec.h"

#include "core/error/error_macros.h"
#include "core/io/image_block_decode.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/bcdec/bc6h_block.h"
#include "modules/bcdec/bc7_block.h"

#include <squish.h>

#include <cstring>

namespace image_decompress_bcdec_local {

// squish writes a block as 16 contiguous RGBA8 pixels.
void copy_rows(const uint8_t *p_rgba, uint8_t *p_dst, int p_pitch) {
	for (int y = 0; y < 4; y++) {
		memcpy(p_dst + y * p_pitch, p_rgba + y * 16, 16);
	}
}

void decode_bc1(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	uint8_t rgba[64];
	squish::Decompress(rgba, p_block, squish::kDxt1);
	copy_rows(rgba, p_dst, p_pitch);
}

void decode_bc2(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	uint8_t rgba[64];
	squish::Decompress(rgba, p_block, squish::kDxt3);
	copy_rows(rgba, p_dst, p_pitch);
}

// The colour half of a BC3 block is always read in four-colour mode.
void decode_bc3(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	uint8_t rgba[64];
	squish::Decompress(rgba, p_block, squish::kDxt5);
	copy_rows(rgba, p_dst, p_pitch);
}

// A BC4 block is the interpolated alpha block of BC3: decoded as one, with a
// blank colour half, and its alpha written at every p_stride-th byte.
void decode_single_channel(const uint8_t *p_block, uint8_t *p_dst, int p_pitch, int p_stride) {
	uint8_t bc3[16] = {};
	memcpy(bc3, p_block, 8);
	uint8_t rgba[64];
	squish::Decompress(rgba, bc3, squish::kDxt5);
	for (int i = 0; i < 16; i++) {
		p_dst[(i / 4) * p_pitch + (i % 4) * p_stride] = rgba[i * 4 + 3];
	}
}

void decode_bc4(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	decode_single_channel(p_block, p_dst, p_pitch, 1);
}

void decode_bc5(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	decode_single_channel(p_block, p_dst, p_pitch, 2);
	decode_single_channel(p_block + 8, p_dst + 1, p_pitch, 2);
}

void decode_bc6h_signed(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	BC6HBlock::decode(p_block, p_dst, p_pitch, true);
}

void decode_bc6h_unsigned(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	BC6HBlock::decode(p_block, p_dst, p_pitch, false);
}

bool choose(Image::Format p_format, ImageBlockDecoding &r_decoding) {
	switch (p_format) {
		case Image::FORMAT_DXT1:
			r_decoding = {decode_bc1, 8, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_DXT3:
			r_decoding = {decode_bc2, 16, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_DXT5:
		case Image::FORMAT_DXT5_RA_AS_RG:
			r_decoding = {decode_bc3, 16, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_RGTC_R:
			r_decoding = {decode_bc4, 8, Image::FORMAT_R8};
			return true;
		case Image::FORMAT_RGTC_RG:
			r_decoding = {decode_bc5, 16, Image::FORMAT_RG8};
			return true;
		case Image::FORMAT_BPTC_RGBA:
			r_decoding = {BC7Block::decode, 16, Image::FORMAT_RGBA8};
			return true;
		case Image::FORMAT_BPTC_RGBF:
			r_decoding = {decode_bc6h_signed, 16, Image::FORMAT_RGBH};
			return true;
		case Image::FORMAT_BPTC_RGBFU:
			r_decoding = {decode_bc6h_unsigned, 16, Image::FORMAT_RGBH};
			return true;
		default:
			return false;
	}
}

} // namespace image_decompress_bcdec_local

using namespace image_decompress_bcdec_local;

void image_decompress_bcdec(Image *p_image) {
	// The clock is read only for the verbose timing line.
	const bool verbose = is_print_verbose_enabled();
	const uint64_t start = verbose ? OS::get_singleton()->get_ticks_msec() : 0;
	const Image::Format source = p_image->get_format();
	ImageBlockDecoding decoding;
	ERR_FAIL_COND_MSG(!choose(source, decoding),
					  "bcdec: Can't decompress unknown format: " + Image::get_format_name(source) + ".");
	if (!ImageBlockDecode::decompress(p_image, decoding)) {
		return;
	}
	if (source == Image::FORMAT_DXT5_RA_AS_RG) {
		p_image->convert_ra_rgba8_to_rg();
	}
	if (verbose) {
		print_line(vformat("bcdec: Decompression of a %dx%d %s image with %d mipmaps took %d ms.", p_image->get_width(),
						   p_image->get_height(), Image::get_format_name(source), p_image->get_mipmap_count(),
						   int64_t(OS::get_singleton()->get_ticks_msec() - start)));
	}
}
