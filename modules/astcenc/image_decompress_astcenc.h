#pragma once

// Decompresses ASTC 4x4 and 8x8 images (LDR to RGBA8, HDR to RGBAH) in place
// through astcenc, one decompress-only context a call.

class Image;

void _decompress_astc(Image *p_image);
