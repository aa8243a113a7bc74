#pragma once

// Decompresses BC1-BC7 images (DXT1/3/5, RGTC, BPTC) in place into RGBA8, R8,
// RG8 or RGBH; BC1-BC3 through libsquish, BC4/BC5 through its interpolated
// alpha block, BC6H and BC7 through our own block decoders.

class Image;

void image_decompress_bcdec(Image *p_image);
