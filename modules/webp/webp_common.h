#pragma once

// WebP encoding and decoding over libwebp, shared by the loader, the saver and
// the texture packers. Encoders work on a copy of the image (decompressed and
// converted to RGB8 or RGBA8); decoders fill the image only once decoding has
// succeeded. No state between calls: safe on any thread.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class Image;

namespace WebPCommon {

// Quality in 0..1 (clamped).
Vector<uint8_t> _webp_lossy_pack(const Ref<Image> &p_image, float p_quality);
// Quality from "rendering/textures/webp_compression/lossless_compression_factor".
Vector<uint8_t> _webp_lossless_pack(const Ref<Image> &p_image);
// Quality 0..100; the method from "rendering/textures/webp_compression/compression_method".
Vector<uint8_t> _webp_packer(const Ref<Image> &p_image, float p_quality, bool p_lossless);
Ref<Image> _webp_unpack(const Vector<uint8_t> &p_buffer);
Error webp_load_image_from_buffer(Image *p_image, const uint8_t *p_buffer, int p_buffer_len);

} // namespace WebPCommon
