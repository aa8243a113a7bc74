// Image files from outside, one decoder per first byte: 0 PNG, 1 JPEG, 2 WebP
// (plain and the texture pack form), 3 BMP, 4 TGA, 5 Radiance HDR, 6 DDS,
// 7 KTX, 8 OpenEXR, 9 SVG, 10 block data through the BCn, ETC and ASTC
// decompressors. OpenEXR and SVG sizes are legitimately large for few bytes
// (compressed or vector data), so EXR files declaring more than 2^20 pixels are
// skipped and SVG input is the body of a 32x32 document, keeping within the
// fuzzer's memory limit. Every
// header field is untrusted: a decoder either fails or returns an image whose
// bytes are exactly as long as its size and format require.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "drivers/png/image_loader_png.h"
#include "modules/astcenc/image_decompress_astcenc.h"
#include "modules/bcdec/image_decompress_bcdec.h"
#include "modules/bmp/image_loader_bmp.h"
#include "modules/dds/texture_loader_dds.h"
#include "modules/etcpak/image_decompress_etcpak.h"
#include "modules/hdr/image_loader_hdr.h"
#include "modules/jpg/image_loader_libjpeg_turbo.h"
#include "modules/ktx/texture_loader_ktx.h"
#include "modules/svg/image_loader_svg.h"
#include "modules/tga/image_loader_tga.h"
#include "modules/tinyexr/image_loader_tinyexr.h"
#include "modules/webp/image_loader_webp.h"
#include "modules/webp/webp_common.h"

#include <tinyexr.h>

#include <string>
#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

namespace fuzz_image_loaders_local {

void check_image(const Ref<Image> &p_image) {
	if (p_image.is_null() || p_image->is_empty()) {
		return;
	}
	FUZZ_CHECK(p_image->get_data_size() == Image::get_image_data_size(p_image->get_width(), p_image->get_height(),
																	  p_image->get_format(), p_image->has_mipmaps()));
}

Ref<Image> load_hdr(const uint8_t *p_data, int p_size) {
	std::vector<uint8_t> bytes(p_data, p_data + p_size);
	bytes.reserve(1);
	Ref<FileAccessMemory> file = memnew(FileAccessMemory);
	file->open_buffer(bytes.data(), bytes.size());
	Ref<Image> image = memnew(Image);
	Ref<ImageLoaderHDR> loader = memnew(ImageLoaderHDR);
	return loader->load_image(image, file, ImageFormatLoader::FLAG_NONE, 1.0f) == OK ? image : Ref<Image>();
}

// Bytes 0-2 choose a block format and the edges (1 to 64); the rest fills the
// blocks, repeated as needed. The image either decodes in full or stays as it was.
void decompress_blocks(const uint8_t *p_data, int p_size) {
	if (p_size < 4) {
		return;
	}
	const int span = Image::FORMAT_ASTC_8x8_HDR - Image::FORMAT_DXT1 + 1;
	const Image::Format format = Image::Format(Image::FORMAT_DXT1 + p_data[0] % span);
	const int width = 1 + p_data[1] % 64, height = 1 + p_data[2] % 64;
	const bool mipmaps = p_data[1] & 0x80;
	Vector<uint8_t> blocks;
	blocks.resize(Image::get_image_data_size(width, height, format, mipmaps));
	for (int64_t i = 0; i < blocks.size(); i++) {
		blocks.set(i, p_data[3 + i % (p_size - 3)]);
	}
	Ref<Image> image = Image::create_from_data(width, height, mipmaps, format, blocks);
	if (format >= Image::FORMAT_ASTC_4x4) {
		_decompress_astc(image.ptr());
	} else if (format >= Image::FORMAT_ETC && format <= Image::FORMAT_ETC2_RA_AS_RG) {
		_decompress_etc(image.ptr());
	} else {
		image_decompress_bcdec(image.ptr());
	}
	FUZZ_CHECK(image->get_width() == width && image->get_height() == height);
	check_image(image);
}

Ref<Image> load_small_exr(const uint8_t *p_data, int p_size) {
	EXRVersion version;
	EXRHeader header;
	InitEXRHeader(&header);
	if (ParseEXRVersionFromMemory(&version, p_data, size_t(p_size)) != TINYEXR_SUCCESS ||
		ParseEXRHeaderFromMemory(&header, &version, p_data, size_t(p_size), nullptr) != TINYEXR_SUCCESS) {
		return _tinyexr_mem_loader_func(p_data, p_size);
	}
	const EXRBox2i window = header.data_window;
	FreeEXRHeader(&header);
	const int64_t pixels = (int64_t(window.max_x) - window.min_x + 1) * (int64_t(window.max_y) - window.min_y + 1);
	return pixels > (1 << 20) ? Ref<Image>() : _tinyexr_mem_loader_func(p_data, p_size);
}

Ref<Image> load_svg_body(const uint8_t *p_data, int p_size) {
	const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">" +
							 std::string(reinterpret_cast<const char *>(p_data), size_t(p_size)) + "</svg>";
	SVGColorMap map;
	map.insert(Color(1, 0, 0), Color(0, 0, 1));
	Ref<Image> image = memnew(Image);
	Ref<ImageLoaderSVG> loader = memnew(ImageLoaderSVG);
	String svg;
	svg.append_utf8(text.data(), int(text.size()));
	return loader->create_image_from_text(image, svg, 1.0f, false, map) == OK ? image : Ref<Image>();
}

} // namespace fuzz_image_loaders_local

using namespace fuzz_image_loaders_local;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size < 1 || p_size > (1 << 20)) {
		return 0;
	}
	const uint8_t *data = p_data + 1;
	const int size = int(p_size - 1);
	switch (p_data[0] % 11) {
		case 0:
			check_image(ImageLoaderPNG::load_mem_png(data, size));
			break;
		case 1:
			check_image(_jpeg_turbo_mem_loader_func(data, size));
			break;
		case 2: {
			check_image(_webp_mem_loader_func(data, size));
			Vector<uint8_t> buffer;
			buffer.resize(size);
			for (int i = 0; i < size; i++) {
				buffer.set(i, data[i]);
			}
			check_image(WebPCommon::_webp_unpack(buffer));
			break;
		}
		case 3:
			check_image(_bmp_mem_loader_func(data, size));
			break;
		case 4:
			check_image(_tga_mem_loader_func(data, size));
			break;
		case 5:
			check_image(load_hdr(data, size));
			break;
		case 6:
			check_image(load_mem_dds(data, size));
			break;
		case 7:
			check_image(_ktx_mem_loader_func(data, size));
			break;
		case 8:
			check_image(load_small_exr(data, size));
			break;
		case 9:
			check_image(load_svg_body(data, size));
			break;
		default:
			decompress_blocks(data, size);
			break;
	}
	return 0;
}
