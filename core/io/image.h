#pragma once

// Image: one picture in memory. `data` holds level 0 followed by each mip level,
// back to back; it is either empty (width and height 0) or exactly as long as
// get_image_data_size gives for the image's fields. Byte counts are 64-bit and
// edges are checked against MAX_WIDTH / MAX_HEIGHT / MAX_PIXELS before any
// allocation, so sizes from files can never wrap.
//
// One image is used by one thread at a time; copies share the pixel bytes
// (copy on write), so copies may be read on different threads.

#include "core/io/resource.h"
#include "core/math/color.h"
#include "core/math/math_defs.h"
#include "core/templates/vector.h"

class Dictionary;
class String;
struct Rect2i;
struct Vector2i;

class Image : public Resource {
	ZVCLASS(Image, Resource);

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
		COMPRESS_SOURCE_NORMAL,
		COMPRESS_SOURCE_MAX
	};
	enum ASTCFormat {
		ASTC_FORMAT_4x4,
		ASTC_FORMAT_8x8
	};

	enum Image3DValidateError {
		VALIDATE_3D_OK,
		VALIDATE_3D_ERR_IMAGE_EMPTY,
		VALIDATE_3D_ERR_MISSING_IMAGES,
		VALIDATE_3D_ERR_EXTRA_IMAGES,
		VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH,
		VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH,
		VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS,
	};

	// Codec hook signatures. Loaders and unpackers return a complete image or
	// null; decompressors change the image in place and leave it compressed
	// when they cannot decode; writers return OK or an error, buffer writers
	// the whole encoded file or nothing.
	typedef Ref<Image> (*ImageMemLoadFunc)(const uint8_t *p_data, int p_size);
	typedef Ref<Image> (*ScalableImageMemLoadFunc)(const uint8_t *p_data, int p_size, float p_scale);
	typedef Error (*SavePNGFunc)(const String &p_path, const Ref<Image> &p_image);
	typedef Vector<uint8_t> (*SavePNGBufferFunc)(const Ref<Image> &p_image);
	typedef Error (*SaveJPGFunc)(const String &p_path, const Ref<Image> &p_image, float p_quality);
	typedef Vector<uint8_t> (*SaveJPGBufferFunc)(const Ref<Image> &p_image, float p_quality);
	typedef Error (*SaveWebPFunc)(const String &p_path, const Ref<Image> &p_image, bool p_lossy, float p_quality);
	typedef Vector<uint8_t> (*SaveWebPBufferFunc)(const Ref<Image> &p_image, bool p_lossy, float p_quality);
	typedef Error (*SaveEXRFunc)(const String &p_path, const Ref<Image> &p_image, bool p_grayscale,
								 bool p_clamp_negative, float p_max_value);
	typedef Vector<uint8_t> (*SaveEXRBufferFunc)(const Ref<Image> &p_image, bool p_grayscale, bool p_clamp_negative,
												 float p_max_value);
	typedef Error (*SaveDDSFunc)(const String &p_path, const Ref<Image> &p_image);
	typedef Vector<uint8_t> (*SaveDDSBufferFunc)(const Ref<Image> &p_image);
	typedef Vector<uint8_t> (*ImagePacker)(const Ref<Image> &p_image);
	typedef Vector<uint8_t> (*ImageLossyPacker)(const Ref<Image> &p_image, float p_quality);
	typedef Ref<Image> (*ImageUnpacker)(const Vector<uint8_t> &p_data);
	typedef void (*ImageDecompressFunc)(Image *p_image);
	typedef void (*ImageCompressChannelsFunc)(Image *p_image, UsedChannels p_channels);
	typedef void (*ImageCompressBPTCFunc)(Image *p_image, UsedChannels p_channels, bool p_flag);
	typedef void (*ImageCompressETC1Func)(Image *p_image);
	typedef void (*ImageCompressASTCFunc)(Image *p_image, ASTCFormat p_format);
	typedef Error (*ImageCompressGPUFunc)(Image *p_image, UsedChannels p_channels);
	typedef Error (*ImageCompressBPTCGPUFunc)(Image *p_image, UsedChannels p_channels, bool p_flag);

	// Hook slots: null until a codec module fills them at start-up (main thread),
	// read without a lock afterwards.
	static inline ImageMemLoadFunc _png_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _png_mem_unpacker_func = nullptr;
	static inline ImageMemLoadFunc _jpg_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _webp_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _tga_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _bmp_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _dds_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _ktx_mem_loader_func = nullptr;
	static inline ImageMemLoadFunc _exr_mem_loader_func = nullptr;
	static inline ScalableImageMemLoadFunc _svg_scalable_mem_loader_func = nullptr;
	static inline SavePNGFunc save_png_func = nullptr;
	static inline SavePNGBufferFunc save_png_buffer_func = nullptr;
	static inline SaveJPGFunc save_jpg_func = nullptr;
	static inline SaveJPGBufferFunc save_jpg_buffer_func = nullptr;
	static inline SaveWebPFunc save_webp_func = nullptr;
	static inline SaveWebPBufferFunc save_webp_buffer_func = nullptr;
	static inline SaveEXRFunc save_exr_func = nullptr;
	static inline SaveEXRBufferFunc save_exr_buffer_func = nullptr;
	static inline SaveDDSFunc save_dds_func = nullptr;
	static inline SaveDDSBufferFunc save_dds_buffer_func = nullptr;
	static inline ImagePacker png_packer = nullptr;
	static inline ImageUnpacker png_unpacker = nullptr;
	static inline ImageLossyPacker webp_lossy_packer = nullptr;
	static inline ImagePacker webp_lossless_packer = nullptr;
	static inline ImageUnpacker webp_unpacker = nullptr;
	static inline ImageUnpacker basis_universal_unpacker = nullptr;
	static inline ImageMemLoadFunc basis_universal_unpacker_ptr = nullptr;
	static inline ImageDecompressFunc _image_decompress_bc_func = nullptr;
	static inline ImageDecompressFunc _image_decompress_bptc_func = nullptr;
	static inline ImageDecompressFunc _image_decompress_etc1_func = nullptr;
	static inline ImageDecompressFunc _image_decompress_etc2_func = nullptr;
	static inline ImageDecompressFunc _image_decompress_astc_func = nullptr;
	// Compressor slots: no module of this engine fills them; a compressor module can.
	static inline ImageCompressChannelsFunc _image_compress_bc_func = nullptr;
	static inline ImageCompressBPTCFunc _image_compress_bptc_func = nullptr;
	static inline ImageCompressETC1Func _image_compress_etc1_func = nullptr;
	static inline ImageCompressChannelsFunc _image_compress_etc2_func = nullptr;
	static inline ImageCompressASTCFunc _image_compress_astc_func = nullptr;
	static inline ImageCompressGPUFunc _image_compress_bc_gpu_func = nullptr;
	static inline ImageCompressBPTCGPUFunc _image_compress_bptc_gpu_func = nullptr;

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
	// Takes over format, size, mipmaps flag and (shared) bytes.
	void _take_fields(const Image &p_other);
	// Scales one level of this image's format into p_dst (p_dst_w x p_dst_h pixels).
	void _resize_level(const uint8_t *p_src, int p_src_w, int p_src_h, Interpolation p_interpolation, uint8_t *p_dst,
					   int p_dst_w, int p_dst_h) const;
	// Bilinear from the mip level(s) nearest the scale, blended by their weight.
	void _resize_trilinear(int p_width, int p_height, Image &r_dst) const;
	void _blit_rect(const Image *p_src, const Rect2i &p_src_rect, const Vector2i &p_dest);
	// Writes p_color into pixel p_first and copies it over the next p_count - 1 pixels.
	void _fill_pixels(int64_t p_first, int64_t p_count, const Color &p_color);
	// Shared checks of the masked operations; r_valid false after a report.
	void _check_mask_args(const Ref<Image> &p_src, const Ref<Image> &p_mask, bool &r_valid) const;
	// Blends source colour s over the target pixel (p_x, p_y).
	void _blend_pixel(int p_x, int p_y, const Color &p_src);
	// Normal-map renormalisation of the first three channels of p_pixels pixels (formats with RGB only).
	void _renormalize_level(uint8_t *p_level, int64_t p_pixels) const;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();
	// Older script forms of the EXR savers, without the clamps.
	Error _save_exr_bind_compat(const String &p_path, bool p_grayscale) const;
	Vector<uint8_t> _save_exr_to_buffer_bind_compat(bool p_grayscale) const;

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
	Vector2i get_size() const;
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

	// Builds the full chain from level 0 (one 2x2 reduction per level); with
	// p_renormalize each new level's RGB is made a unit normal again.
	Error generate_mipmaps(bool p_renormalize = false);
	void clear_mipmaps();
	// Halves the image: the chain drops its first level, or level 0 is reduced 2x2.
	void shrink_x2();

	// Pixel access by index inside one level (y * level width + x).
	Color _get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const;
	void _set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) const;
	Color get_pixel(int p_x, int p_y) const;
	void set_pixel(int p_x, int p_y, const Color &p_color);
	Color get_pixelv(const Vector2i &p_point) const;
	void set_pixelv(const Vector2i &p_point, const Color &p_color);

	// Colour operations over every pixel (all levels unless said otherwise).
	void adjust_bcs(float p_brightness, float p_contrast, float p_saturation);
	// RGB8 and RGBA8 only, through exact lookup tables; alpha untouched.
	void srgb_to_linear();
	void linear_to_srgb();
	// A new RGB8 image from an RGBE9995 one; null for other formats.
	Ref<Image> rgbe_to_srgb();
	// Heights (converted to RF) to an RGBA8 normal map, neighbours wrapping around.
	void bump_map_to_normal_map(float p_bump_scale = 1.0f);
	// RGBA8 normal map to LA8: Y in luminance, X in alpha.
	void normal_map_to_xy();
	// Level 0 of RGBA8 only.
	void premultiply_alpha();
	// Nearly transparent RGBA8 pixels take the colour of the nearest visible one (radius 4).
	void fix_alpha_edges();
	UsedChannels detect_used_channels(CompressSource p_source = COMPRESS_SOURCE_GENERIC) const;
	// Red-alpha block data decoded to RGBA8: alpha moves to green.
	void convert_ra_rgba8_to_rg();

	// Scales to p_width x p_height; the mip chain is rebuilt when the image had one.
	void resize(int p_width, int p_height, Interpolation p_interpolation = INTERPOLATE_BILINEAR);
	void resize_to_po2(bool p_square = false, Interpolation p_interpolation = INTERPOLATE_BILINEAR);

	// Geometry of level 0; an existing mip chain is rebuilt afterwards.
	void crop_from_point(int p_x, int p_y, int p_width, int p_height);
	void crop(int p_width, int p_height);
	void rotate_90(ClockDirection p_direction);
	void rotate_180();
	void flip_x();
	void flip_y();

	// Rectangle operations on level 0 (fill covers every level). Rectangles are
	// clipped to both images; clipping to nothing is silent.
	static bool clip_blit_rects(const Rect2i &p_src_rect, const Vector2i &p_dest, int p_src_w, int p_src_h, int p_dst_w,
								int p_dst_h, Rect2i &r_src, Vector2i &r_dest);
	void blit_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Vector2i &p_dest);
	void blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect,
						const Vector2i &p_dest);
	void blend_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Vector2i &p_dest);
	void blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect,
						 const Vector2i &p_dest);
	void fill(const Color &p_color);
	void fill_rect(const Rect2i &p_rect, const Color &p_color);
	Ref<Image> get_region(const Rect2i &p_region) const;
	// Bounding box of the pixels with alpha above 0 (formats with alpha only).
	Rect2i get_used_rect() const;

	// Loading from encoded buffers through the hook slots; the image changes only on success.
	Error _load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader);
	Error load_png_from_buffer(const Vector<uint8_t> &p_array);
	Error load_jpg_from_buffer(const Vector<uint8_t> &p_array);
	Error load_webp_from_buffer(const Vector<uint8_t> &p_array);
	Error load_tga_from_buffer(const Vector<uint8_t> &p_array);
	Error load_bmp_from_buffer(const Vector<uint8_t> &p_array);
	Error load_dds_from_buffer(const Vector<uint8_t> &p_array);
	Error load_ktx_from_buffer(const Vector<uint8_t> &p_array);
	Error load_exr_from_buffer(const Vector<uint8_t> &p_array);
	Error load_svg_from_buffer(const Vector<uint8_t> &p_array, float p_scale = 1.0f);
	Error load_svg_from_string(const String &p_svg_str, float p_scale = 1.0f);
	// Block compression through the compressor slots (GPU first when the project
	// allows it); ERR_UNAVAILABLE when the mode's slot is empty.
	Error compress(CompressMode p_mode, CompressSource p_source = COMPRESS_SOURCE_GENERIC,
				   ASTCFormat p_astc_format = ASTC_FORMAT_4x4);
	Error _compress_from_channels(CompressMode p_mode, UsedChannels p_channels,
								  ASTCFormat p_astc_format = ASTC_FORMAT_4x4);
	// "s3tc", "bptc", "etc2" or "astc" with its decompressor installed.
	static bool has_decompressor_for_tag(const String &p_format_tag);

	// Files through the image loader registry; saving through the writer hooks
	// (ERR_UNAVAILABLE or empty bytes without one). Saving never changes the image.
	Error load(const String &p_path);
	static Ref<Image> load_from_file(const String &p_path);
	Error save_png(const String &p_path) const;
	Vector<uint8_t> save_png_to_buffer() const;
	Error save_jpg(const String &p_path, float p_quality = 0.75f) const;
	Vector<uint8_t> save_jpg_to_buffer(float p_quality = 0.75f) const;
	Error save_exr(const String &p_path, bool p_grayscale = false, bool p_clamp_negative = false,
				   float p_max_value = -1.0f) const;
	Vector<uint8_t> save_exr_to_buffer(bool p_grayscale = false, bool p_clamp_negative = false,
									   float p_max_value = -1.0f) const;
	Error save_dds(const String &p_path) const;
	Vector<uint8_t> save_dds_to_buffer() const;
	Error save_webp(const String &p_path, bool p_lossy = false, float p_quality = 0.75f) const;
	Vector<uint8_t> save_webp_to_buffer(bool p_lossy = false, float p_quality = 0.75f) const;
	// Block formats through their family's decompressor; ERR_UNAVAILABLE when the
	// image is uncompressed, has no decompressor, or stays compressed.
	Error decompress();
	// Every alpha of level 0 zero (formats with alpha only; empty counts as invisible).
	bool is_invisible() const;
	static Image3DValidateError validate_3d_image(Format p_format, int p_width, int p_height, int p_depth,
												  bool p_mipmaps, const Vector<Ref<Image>> &p_images);
	static String get_3d_image_validation_error_text(Image3DValidateError p_error);

	// Differences to another image over the overlapping pixels: "max", "mean",
	// "mean_squared", "root_mean_squared", "peak_snr" (HDR formats refused).
	Dictionary compute_image_metrics(const Ref<Image> p_compared_image, bool p_luma_metric);

	// Dictionary form: "width", "height", "format" (by name), "mipmaps", "data".
	Dictionary _get_data() const;
	void _set_data(const Dictionary &p_data);
	// Takes over another image's fields, sharing its bytes.
	void copy_internals_from(const Ref<Image> &p_image);
	Ref<Image> extract_mipmap_image(int p_mipmap) const;
	// Writable first byte after making the bytes unique; null without data.
	uint8_t *ptrw();

	Image() = default;
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	// Decodes PNG, JPEG or WebP bytes through the loader slots; empty when none takes them.
	Image(const uint8_t *p_mem, int p_len);
};

VARIANT_ENUM_CAST(Image::Format)
VARIANT_ENUM_CAST(Image::Interpolation)
VARIANT_ENUM_CAST(Image::AlphaMode)
VARIANT_ENUM_CAST(Image::CompressMode)
VARIANT_ENUM_CAST(Image::UsedChannels)
VARIANT_ENUM_CAST(Image::CompressSource)
VARIANT_ENUM_CAST(Image::ASTCFormat)
// The engine-wide rotation sense, first bound by Image::rotate_90.
VARIANT_ENUM_CAST(ClockDirection)
