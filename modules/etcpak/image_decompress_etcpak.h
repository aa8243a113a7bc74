#pragma once

// Decompresses ETC1 and ETC2/EAC images in place into RGBA8 (two-channel for
// the red-alpha-as-red-green form) with our own block decoders.

class Image;

void _decompress_etc(Image *p_image);
