#pragma once

// Image: one picture in memory. `data` holds level 0 followed by each mip level,
// back to back; it is either empty (width and height 0) or exactly as long as
// get_image_data_size gives for the image's fields. Byte counts are 64-bit and
// edges are checked against MAX_WIDTH / MAX_HEIGHT / MAX_PIXELS before any
// allocation, so sizes from files can never wrap.
//
// Image is a RefCounted for now; the resource interface joins it once the
// resource base class exists.

#include "core/math/color.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class String;

class Image : public RefCounted {
	ZVCLASS(Image, RefCounted);

public:
	enum Format {
		FORMAT_L8,
		FORMAT_LA8,
		FORMAT_R8,
		FORMAT_RG8,
		FORMAT_RGB8,
		FORMAT_RGBA8,
		FORMAT_RGBA4444,
		FORMAT_RGB565,
		FORMAT_RF,
		FORMAT_RGF,
		FORMAT_RGBF,
		FORMAT_RGBAF,
		FORMAT_RH,
		FORMAT_RGH,
		FORMAT_RGBH,
		FORMAT_RGBAH,
		FORMAT_RGBE9995,
		FORMAT_DXT1,
		FORMAT_DXT3,
		FORMAT_DXT5,
		FORMAT_RGTC_R,
		FORMAT_RGTC_RG,
		FORMAT_BPTC_RGBA,
		FORMAT_BPTC_RGBF,
		FORMAT_BPTC_RGBFU,
		FORMAT_ETC,
		FORMAT_ETC2_R11,
		FORMAT_ETC2_R11S,
		FORMAT_ETC2_RG11,
		FORMAT_ETC2_RG11S,
		FORMAT_ETC2_RGB8,
		FORMAT_ETC2_RGBA8,
		FORMAT_ETC2_RGB8A1,
		FORMAT_ETC2_RA_AS_RG,
		FORMAT_DXT5_RA_AS_RG,
		FORMAT_ASTC_4x4,
		FORMAT_ASTC_4x4_HDR,
		FORMAT_ASTC_8x8,
		FORMAT_ASTC_8x8_HDR,
		FORMAT_R16,
		FORMAT_RG16,
		FORMAT_RGB16,
		FORMAT_RGBA16,
		FORMAT_R16I,
		FORMAT_RG16I,
		FORMAT_RGB16I,
		FORMAT_RGBA16I,
		FORMAT_MAX
	};

	enum Interpolation {
		INTERPOLATE_NEAREST,
		INTERPOLATE_BILINEAR,
		INTERPOLATE_CUBIC,
		INTERPOLATE_TRILINEAR,
		INTERPOLATE_LANCZOS,
	};

	enum AlphaMode {
		ALPHA_NONE,
		ALPHA_BIT,
		ALPHA_BLEND
	};
	enum CompressMode {
		COMPRESS_S3TC,
		COMPRESS_ETC,
		COMPRESS_ETC2,
		COMPRESS_BPTC,
		COMPRESS_ASTC,
		COMPRESS_MAX
	};
	enum UsedChannels {
		USED_CHANNELS_L,
		USED_CHANNELS_LA,
		USED_CHANNELS_R,
		USED_CHANNELS_RG,
		USED_CHANNELS_RGB,
		USED_CHANNELS_RGBA,
	};
	enum CompressSource {
		COMPRESS_SOURCE_GENERIC,
		COMPRESS_SOURCE_SRGB,
		COMPRESS_SOURCE_NORMAL
	};
	enum ASTCFormat {
		ASTC_FORMAT_4x4,
		ASTC_FORMAT_8x8
	};

	static constexpr int MAX_WIDTH = 1 << 24;
	static constexpr int MAX_HEIGHT = 1 << 24;
	static constexpr int MAX_PIXELS = 1 << 28;

private:
	Format format = FORMAT_L8;
	Vector<uint8_t> data;
	int width = 0;
	int height = 0;
	bool mipmaps = false;

	// Reports the first failed edge/format check and returns false.
	static bool _check_initialize(int p_width, int p_height, Format p_format);
	// Writes the 2x2 reduction of one level of edges (p_width, p_height) to p_dst.
	void _reduce_level(const uint8_t *p_src, int p_width, int p_height, uint8_t *p_dst) const;

public:
	// Per-format table queries (see the format table in image_format.cpp).
	static int get_format_pixel_size(Format p_format);
	static int get_format_block_size(Format p_format);
	static int get_format_min_pixel_size(Format p_format);
	static int get_format_pixel_rshift(Format p_format);
	static String get_format_name(Format p_format);
	static bool is_format_compressed(Format p_format);

	// Size rule: bytes of the whole image, 64-bit.
	static int64_t get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps);
	static int get_image_required_mipmaps(int p_width, int p_height, Format p_format);
	static int64_t get_image_mipmap_offset(int p_width, int p_height, Format p_format, int p_mipmap);
	static int64_t get_image_mipmap_offset_and_dimensions(int p_width, int p_height, Format p_format, int p_mipmap,
														  int &r_w, int &r_h);

	int get_width() const { return width; }
	int get_height() const { return height; }
	Format get_format() const { return format; }
	bool has_mipmaps() const { return mipmaps; }
	Vector<uint8_t> get_data() const { return data; }
	int64_t get_data_size() const { return data.size(); }
	bool is_empty() const { return data.size() == 0; }
	bool is_compressed() const { return is_format_compressed(format); }

	int get_mipmap_count() const;
	int64_t get_mipmap_offset(int p_mipmap) const;
	void get_mipmap_offset_and_size(int p_mipmap, int64_t &r_ofs, int64_t &r_size) const;
	void get_mipmap_offset_size_and_dimensions(int p_mipmap, int64_t &r_ofs, int64_t &r_size, int &r_w, int &r_h) const;

	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	void initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	void set_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	static Ref<Image> create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	static Ref<Image> create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format,
									   const Vector<uint8_t> &p_data);

	// Converts every level to p_new_format; compressed formats are refused.
	void convert(Format p_new_format);

	// ALPHA_BLEND / ALPHA_BIT from the alpha bytes of LA8 and RGBA8 level 0;
	// DXT3 and DXT5 always blend; every other format has none.
	AlphaMode detect_alpha() const;

	// Builds the full chain from level 0 (one 2x2 reduction per level).
	Error generate_mipmaps();
	void clear_mipmaps();
	// Halves the image: the chain drops its first level, or level 0 is reduced 2x2.
	void shrink_x2();

	// Pixel access by index inside one level (y * level width + x).
	Color _get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const;
	void _set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) const;
	Color get_pixel(int p_x, int p_y) const;
	void set_pixel(int p_x, int p_y, const Color &p_color);

	Image() = default;
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
};
