#include "modules/dds/image_saver_dds.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/dds/dds_format.h"

#include <cstring>

namespace image_saver_dds_local {

enum HeaderKind {
	HEADER_MASKS,
	HEADER_FOURCC,
	HEADER_DX10
};

struct WriterRow {
	Image::Format image_format;
	DDSFormat row;
	HeaderKind kind;
	uint32_t code; // FourCC or DXGI format
	uint32_t bits, r, g, b, a;
};

constexpr WriterRow WRITER_ROWS[] = {
		{Image::FORMAT_L8, DDS_LUMINANCE, HEADER_MASKS, 0, 8, 0xff, 0, 0, 0},
		{Image::FORMAT_R8, DDS_LUMINANCE, HEADER_MASKS, 0, 8, 0xff, 0, 0, 0},
		{Image::FORMAT_LA8, DDS_LUMINANCE_ALPHA, HEADER_MASKS, 0, 16, 0xff, 0, 0, 0xff00},
		{Image::FORMAT_RG8, DDS_LUMINANCE_ALPHA, HEADER_MASKS, 0, 16, 0xff, 0, 0, 0xff00},
		{Image::FORMAT_RGB8, DDS_RGB8, HEADER_MASKS, 0, 24, 0xff0000, 0xff00, 0xff, 0},
		{Image::FORMAT_RGBA8, DDS_RGBA8, HEADER_MASKS, 0, 32, 0xff, 0xff00, 0xff0000, 0xff000000},
		{Image::FORMAT_RGBA4444, DDS_BGRA4, HEADER_MASKS, 0, 16, 0xf00, 0xf0, 0xf, 0xf000},
		{Image::FORMAT_RGB565, DDS_BGR565, HEADER_MASKS, 0, 16, 0xf800, 0x7e0, 0x1f, 0},
		{Image::FORMAT_R16, DDS_R16, HEADER_MASKS, 0, 16, 0xffff, 0, 0, 0},
		{Image::FORMAT_RG16, DDS_RG16, HEADER_MASKS, 0, 32, 0xffff, 0xffff0000, 0, 0},
		{Image::FORMAT_RGBA16, DDS_RGBA16, HEADER_FOURCC, 36, 0, 0, 0, 0, 0},
		{Image::FORMAT_RH, DDS_R16F, HEADER_FOURCC, 111, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGH, DDS_RG16F, HEADER_FOURCC, 112, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGBAH, DDS_RGBA16F, HEADER_FOURCC, 113, 0, 0, 0, 0, 0},
		{Image::FORMAT_RF, DDS_R32F, HEADER_FOURCC, 114, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGF, DDS_RG32F, HEADER_FOURCC, 115, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGBAF, DDS_RGBA32F, HEADER_FOURCC, 116, 0, 0, 0, 0, 0},
		{Image::FORMAT_DXT1, DDS_DXT1, HEADER_FOURCC, dds_fourcc("DXT1"), 0, 0, 0, 0, 0},
		{Image::FORMAT_DXT3, DDS_DXT3, HEADER_FOURCC, dds_fourcc("DXT3"), 0, 0, 0, 0, 0},
		{Image::FORMAT_DXT5, DDS_DXT5, HEADER_FOURCC, dds_fourcc("DXT5"), 0, 0, 0, 0, 0},
		{Image::FORMAT_RGTC_R, DDS_ATI1, HEADER_FOURCC, dds_fourcc("ATI1"), 0, 0, 0, 0, 0},
		{Image::FORMAT_RGTC_RG, DDS_ATI2, HEADER_FOURCC, dds_fourcc("ATI2"), 0, 0, 0, 0, 0},
		{Image::FORMAT_RGBF, DDS_RGB32F, HEADER_DX10, 6, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGBE9995, DDS_RGB9E5, HEADER_DX10, 67, 0, 0, 0, 0, 0},
		{Image::FORMAT_BPTC_RGBA, DDS_BC7, HEADER_DX10, 98, 0, 0, 0, 0, 0},
		{Image::FORMAT_BPTC_RGBF, DDS_BC6S, HEADER_DX10, 96, 0, 0, 0, 0, 0},
		{Image::FORMAT_BPTC_RGBFU, DDS_BC6U, HEADER_DX10, 95, 0, 0, 0, 0, 0},
		{Image::FORMAT_R16I, DDS_R16I, HEADER_DX10, 57, 0, 0, 0, 0, 0},
		{Image::FORMAT_RG16I, DDS_RG16I, HEADER_DX10, 36, 0, 0, 0, 0, 0},
		{Image::FORMAT_RGBA16I, DDS_RGBA16I, HEADER_DX10, 12, 0, 0, 0, 0, 0},
};

const WriterRow *find_row(Image::Format p_format) {
	for (const WriterRow &row : WRITER_ROWS) {
		if (row.image_format == p_format) {
			return &row;
		}
	}
	return nullptr;
}

void put_32(Vector<uint8_t> &p_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		p_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

int mipmap_count(const Ref<Image> &p_img) {
	if (!p_img->has_mipmaps()) {
		return 1;
	}
	int count = 1;
	for (int w = p_img->get_width(), h = p_img->get_height(); w > 1 || h > 1; count++) {
		w = w > 1 ? w / 2 : 1;
		h = h > 1 ? h / 2 : 1;
	}
	return count;
}

void write_header(Vector<uint8_t> &p_out, const Ref<Image> &p_img, const WriterRow &p_row, int p_mipmaps) {
	const DDSFormatRecord &info = dds_format_records[p_row.row];
	const uint32_t width = uint32_t(p_img->get_width()), height = uint32_t(p_img->get_height());
	const uint32_t pitch = info.compressed ? ((MAX(width, 4u) + 3) / 4) * ((MAX(height, 4u) + 3) / 4) * info.block_size
										   : width * info.block_size;
	const bool with_alpha = p_row.image_format == Image::FORMAT_LA8 || p_row.image_format == Image::FORMAT_RG8 ||
							p_row.image_format == Image::FORMAT_RGBA8 || p_row.image_format == Image::FORMAT_RGBA4444;
	const uint32_t words[] = {
			0x20534444,
			124,
			p_img->has_mipmaps() ? 0xa100fu : 0x8100fu,
			height,
			width,
			pitch,
			1,
			uint32_t(p_mipmaps),
			0,
			0,
			0,
			0,
			0,
			0,
			0,
			0,
			0,
			0,
			0,
			32,
			p_row.kind == HEADER_MASKS ? (with_alpha ? 0x41u : 0x40u) : 0x4u,
			p_row.kind == HEADER_MASKS ? 0 : (p_row.kind == HEADER_DX10 ? dds_fourcc("DX10") : p_row.code),
			p_row.bits,
			p_row.r,
			p_row.g,
			p_row.b,
			p_row.a,
			info.compressed ? 0x80000u : 0x8u,
			0,
			0,
			0,
			0};
	for (uint32_t word : words) {
		put_32(p_out, word);
	}
	if (p_row.kind == HEADER_DX10) {
		for (uint32_t word : {p_row.code, 3u, 0u, 1u, 0u}) {
			put_32(p_out, word);
		}
	}
}

// The stored bytes of level p_level: RGB8 and RGBA4444 in the file's channel order.
Vector<uint8_t> level_bytes(const Ref<Image> &p_img, int p_level) {
	const Image::Format format = p_img->get_format();
	if (format != Image::FORMAT_RGB8 && format != Image::FORMAT_RGBA4444) {
		int64_t ofs = 0, size = 0;
		p_img->get_mipmap_offset_and_size(p_level, ofs, size);
		const Vector<uint8_t> data = p_img->get_data();
		return ofs + size <= data.size() ? data.slice(ofs, ofs + size) : Vector<uint8_t>();
	}
	const Ref<Image> level = p_img->extract_mipmap_image(p_level);
	Vector<uint8_t> bytes = level.is_valid() ? level->get_data() : Vector<uint8_t>();
	uint8_t *ptr = bytes.ptrw();
	if (format == Image::FORMAT_RGB8) {
		for (int64_t i = 0; i + 3 <= bytes.size(); i += 3) {
			const uint8_t t = ptr[i];
			ptr[i] = ptr[i + 2];
			ptr[i + 2] = t;
		}
	} else {
		for (int64_t i = 0; i + 2 <= bytes.size(); i += 2) {
			const uint8_t b0 = ptr[i], b1 = ptr[i + 1];
			ptr[i] = uint8_t(b1 << 4 | b0 >> 4);
			ptr[i + 1] = uint8_t(b0 << 4 | b1 >> 4);
		}
	}
	return bytes;
}

} // namespace image_saver_dds_local

using namespace image_saver_dds_local;

Vector<uint8_t> save_dds_buffer(const Ref<Image> &p_img) {
	ERR_FAIL_COND_V(p_img.is_null(), Vector<uint8_t>());
	const WriterRow *row = find_row(p_img->get_format());
	ERR_FAIL_NULL_V_MSG(row, Vector<uint8_t>(),
						"Can't save an image in the " + Image::get_format_name(p_img->get_format()) +
								" format as DDS: the format has no DDS layout.");
	const DDSFormatRecord &info = dds_format_records[row->row];
	const int mipmaps = mipmap_count(p_img);
	Vector<uint8_t> out;
	write_header(out, p_img, *row, mipmaps);
	for (int i = 0; i < mipmaps; i++) {
		const int64_t w = MAX(1, p_img->get_width() >> i), h = MAX(1, p_img->get_height() >> i);
		const int64_t expected =
				info.compressed ? ((w + 3) / 4) * ((h + 3) / 4) * info.block_size : w * h * info.block_size;
		const Vector<uint8_t> bytes = level_bytes(p_img, i);
		ERR_FAIL_COND_V_MSG(bytes.size() != expected, Vector<uint8_t>(),
							vformat("Image data size mismatch for mipmap level %d. Expected size: %d, actual size: %d.",
									i, expected, bytes.size()));
		out.append_array(bytes);
	}
	return out;
}

Error save_dds_file(const String &p_path, const Ref<Image> &p_img) {
	const Vector<uint8_t> buffer = save_dds_buffer(p_img);
	// Nothing encoded leaves any existing file as it was.
	ERR_FAIL_COND_V(buffer.is_empty(), ERR_INVALID_DATA);
	FileAccessSafeSave save;
	ERR_FAIL_COND_V(save.open(p_path) != OK, ERR_CANT_CREATE);
	save.get_file()->store_buffer(buffer.ptr(), uint64_t(buffer.size()));
	return save.commit();
}
