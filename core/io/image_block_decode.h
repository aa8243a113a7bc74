#pragma once

// The frame shared by the block decompressors: every mip level of a 4x4-block
// image decoded into an uncompressed target format, the image replaced only
// once the whole chain is decoded. Edge blocks of levels whose sides are not
// multiples of 4 go through a scratch block and are clipped to the level.

#include "core/io/image.h"

// Decodes one block into p_dst: 4 rows of 4 pixels, rows p_pitch bytes apart.
typedef void (*ImageBlockDecodeFunc)(const uint8_t *p_block, uint8_t *p_dst, int p_pitch);

struct ImageBlockDecoding {
	ImageBlockDecodeFunc decode = nullptr;
	int block_bytes = 0;
	Image::Format target = Image::FORMAT_RGBA8;
};

namespace ImageBlockDecode {

// Decodes one level of p_width x p_height pixels (ceil(w/4) x ceil(h/4) blocks at p_src).
void decode_level(const ImageBlockDecoding &p_decoding, const uint8_t *p_src, int p_width, int p_height,
				  uint8_t *p_dst);
// Decodes every level of p_image and installs the result; false (image unchanged)
// when the source bytes are short or the target cannot be allocated.
bool decompress(Image *p_image, const ImageBlockDecoding &p_decoding);

} // namespace ImageBlockDecode
