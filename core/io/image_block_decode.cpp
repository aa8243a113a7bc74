#include "core/io/image_block_decode.h"

#include "core/error/error_macros.h"

#include <cstring>

namespace image_block_decode_local {

constexpr int SCRATCH_BYTES = 4 * 4 * 16;

// One block that sticks out of the level: decoded aside, the inside part copied.
void decode_clipped(const ImageBlockDecoding &p_decoding, const uint8_t *p_block, int p_cols, int p_rows,
					int p_pixel_bytes, uint8_t *p_dst, int64_t p_pitch) {
	uint8_t scratch[SCRATCH_BYTES];
	const int scratch_pitch = 4 * p_pixel_bytes;
	p_decoding.decode(p_block, scratch, scratch_pitch);
	for (int y = 0; y < p_rows; y++) {
		memcpy(p_dst + y * p_pitch, scratch + y * scratch_pitch, size_t(p_cols * p_pixel_bytes));
	}
}

} // namespace image_block_decode_local

using namespace image_block_decode_local;

void ImageBlockDecode::decode_level(const ImageBlockDecoding &p_decoding, const uint8_t *p_src, int p_width,
									int p_height, uint8_t *p_dst) {
	const int pixel_bytes = Image::get_format_pixel_size(p_decoding.target);
	const int64_t pitch = int64_t(p_width) * pixel_bytes;
	const int blocks_x = (p_width + 3) / 4, blocks_y = (p_height + 3) / 4;
	for (int by = 0; by < blocks_y; by++) {
		const int rows = p_height - by * 4 < 4 ? p_height - by * 4 : 4;
		uint8_t *row_dst = p_dst + int64_t(by) * 4 * pitch;
		for (int bx = 0; bx < blocks_x; bx++) {
			const int cols = p_width - bx * 4 < 4 ? p_width - bx * 4 : 4;
			uint8_t *dst = row_dst + int64_t(bx) * 4 * pixel_bytes;
			if (rows == 4 && cols == 4) {
				p_decoding.decode(p_src, dst, int(pitch));
			} else {
				decode_clipped(p_decoding, p_src, cols, rows, pixel_bytes, dst, pitch);
			}
			p_src += p_decoding.block_bytes;
		}
	}
}

bool ImageBlockDecode::decompress(Image *p_image, const ImageBlockDecoding &p_decoding) {
	const int width = p_image->get_width(), height = p_image->get_height();
	const bool mipmaps = p_image->has_mipmaps();
	const Image::Format source = p_image->get_format();
	const int levels = mipmaps ? Image::get_image_required_mipmaps(width, height, source) : 0;
	const Vector<uint8_t> src = p_image->get_data();
	ERR_FAIL_COND_V(src.size() < Image::get_image_data_size(width, height, source, mipmaps), false);
	Vector<uint8_t> dst;
	ERR_FAIL_COND_V(dst.resize(Image::get_image_data_size(width, height, p_decoding.target, mipmaps)) != OK, false);
	const int pixel_bytes = Image::get_format_pixel_size(p_decoding.target);
	int64_t dst_ofs = 0;
	for (int i = 0; i <= levels; i++) {
		int w = 0, h = 0;
		const int64_t src_ofs = Image::get_image_mipmap_offset_and_dimensions(width, height, source, i, w, h);
		decode_level(p_decoding, src.ptr() + src_ofs, w, h, dst.ptrw() + dst_ofs);
		dst_ofs += int64_t(w) * h * pixel_bytes;
	}
	p_image->initialize_data(width, height, mipmaps, p_decoding.target, dst);
	return true;
}
