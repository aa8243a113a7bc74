// The byte array's text, compression, conversion and byte-swap methods called
// by name, with real compressed streams from zlib, Zstandard and Brotli.

#include "core/io/compression.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <brotli/encode.h>

namespace test_variant_call_packed_byte_local {

Variant byte_text_call(const Variant &p_base, const char *p_method, const std::vector<Variant> &p_args) {
	return call_method_case({p_base, p_method, p_args, Variant()});
}

String text_of(std::initializer_list<char32_t> p_chars) {
	String text;
	for (char32_t c : p_chars) {
		text += String::chr(c);
	}
	return text;
}

// Compressible bytes: a repeating pattern with a slow drift.
PackedByteArray sample_bytes(int64_t p_size) {
	PackedByteArray bytes;
	bytes.resize(p_size);
	for (int64_t i = 0; i < p_size; i++) {
		bytes.set(i, uint8_t((i % 17) + (i / 1000)));
	}
	return bytes;
}

PackedByteArray brotli_bytes(const PackedByteArray &p_plain) {
	PackedByteArray out;
	size_t size = BrotliEncoderMaxCompressedSize(size_t(p_plain.size()));
	out.resize(int64_t(size));
	EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, size_t(p_plain.size()), p_plain.ptr(), &size,
									  out.ptrw()));
	out.resize(int64_t(size));
	return out;
}

// Restores the decompression cap a test lowered.
class DecompressionCapScope {
	const int64_t previous = Compression::max_decompressed_size;

public:
	explicit DecompressionCapScope(int64_t p_cap) { Compression::max_decompressed_size = p_cap; }
	~DecompressionCapScope() { Compression::max_decompressed_size = previous; }
	DecompressionCapScope(const DecompressionCapScope &) = delete;
	DecompressionCapScope &operator=(const DecompressionCapScope &) = delete;
};

TEST(VariantCallPackedByte, TextDecoders) {
	const String a = "A";
	run_method_cases({
			{PackedByteArray{0x48, 0x69, 0x00, 0x21}, "get_string_from_ascii", {}, "Hi"},
			{PackedByteArray{0xE9}, "get_string_from_ascii", {}, text_of({0xE9})},
			{PackedByteArray{0xEF, 0xBB, 0xBF, 0x41}, "get_string_from_utf8", {}, a},
			{PackedByteArray{0x41, 0x00, 0x42}, "get_string_from_utf8", {}, a},
			{PackedByteArray{0xC3, 0xA9}, "get_string_from_utf8", {}, text_of({0xE9})},
			{PackedByteArray{0x41, 0x00, 0x42}, "get_string_from_utf16", {}, a},
			{PackedByteArray{0xFE, 0xFF, 0x00, 0x41}, "get_string_from_utf16", {}, a},
			{PackedByteArray{0xFF, 0xFE, 0x41, 0x00}, "get_string_from_wchar", {}, a},
			{PackedByteArray{0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "get_string_from_wchar", {}, a},
			{PackedByteArray{0x41, 0x00, 0x00}, "get_string_from_utf32", {}, String()},
			{PackedByteArray(), "get_string_from_multibyte_char", {"NO-SUCH-ENCODING"}, String()},
			{PackedByteArray{0x00, 0xAB, 0xFF}, "hex_encode", {}, "00abff"},
			{PackedByteArray(), "hex_encode", {}, String()},
	});
	ErrorCapture capture;
	run_method_cases(
			{{PackedByteArray{0x41, 0, 0, 0, 0, 0, 0, 0}, "get_string_from_utf32", {}, text_of({0x41, 0xFFFD})}});
	const std::vector<std::string> printed = capture.get_printed_errors();
	ASSERT_EQ(printed.size(), 1u);
	EXPECT_NE(printed[0].find("Unexpected NUL character"), std::string::npos);
}

TEST(VariantCallPackedByte, CompressionRoundTrips) {
	const PackedByteArray inputs[] = {sample_bytes(100000), PackedByteArray{1, 2, 3}};
	for (const PackedByteArray &plain : inputs) {
		for (int mode = Compression::MODE_FASTLZ; mode <= Compression::MODE_GZIP; mode++) {
			const PackedByteArray packed = byte_text_call(plain, "compress", {mode});
			ASSERT_FALSE(packed.is_empty()) << mode;
			EXPECT_TRUE(same_variant(byte_text_call(packed, "decompress", {plain.size(), mode}), plain)) << mode;
			if (mode != Compression::MODE_FASTLZ) {
				EXPECT_TRUE(same_variant(byte_text_call(packed, "decompress", {plain.size() + 100, mode}), plain))
						<< mode;
			}
		}
	}
	// A FastLZ stream of one literal byte gives that byte alone, even into a larger small buffer.
	EXPECT_TRUE(same_variant(byte_text_call(PackedByteArray{0x00, 0x41}, "decompress", {4, 0}), PackedByteArray{0x41}));
	const PackedByteArray plain = sample_bytes(50000);
	const PackedByteArray deflated = byte_text_call(plain, "compress", {Compression::MODE_DEFLATE});
	const PackedByteArray gzipped = byte_text_call(plain, "compress", {Compression::MODE_GZIP});
	run_method_cases({
			{deflated, "decompress_dynamic", {-1, Compression::MODE_DEFLATE}, plain},
			{gzipped, "decompress_dynamic", {plain.size(), Compression::MODE_GZIP}, plain},
			{brotli_bytes(plain), "decompress_dynamic", {-1, Compression::MODE_BROTLI}, plain},
			{brotli_bytes(plain), "decompress", {plain.size(), Compression::MODE_BROTLI}, plain},
	});
}

TEST(VariantCallPackedByte, DecompressionFailuresReport) {
	const PackedByteArray plain = sample_bytes(50000);
	const PackedByteArray deflated = byte_text_call(plain, "compress", {Compression::MODE_DEFLATE});
	const PackedByteArray truncated = deflated.slice(0, deflated.size() / 2);
	const std::string failed = "Decompression failed.";
	struct FailureCase {
		PackedByteArray bytes;
		const char *method;
		std::vector<Variant> args;
		std::string last_report;
	};
	const std::vector<FailureCase> cases = {
			{deflated, "decompress", {0, 1}, "Decompression buffer size must be greater than zero."},
			{PackedByteArray(), "decompress", {10, 1}, "Compressed buffer size must be greater than zero."},
			{deflated, "decompress_dynamic", {plain.size() - 20000, 1}, failed},
			{deflated, "decompress_dynamic", {-1}, failed},
			{truncated, "decompress_dynamic", {-1, 1}, failed},
			{PackedByteArray{1, 2, 3, 4}, "decompress_dynamic", {-1, 4}, failed},
			{PackedByteArray(), "decompress_dynamic", {-1, 1}, failed},
			{plain,
			 "compress",
			 {Compression::MODE_BROTLI},
			 "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER"},
	};
	for (const FailureCase &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(same_variant(byte_text_call(c.bytes, c.method, c.args), PackedByteArray())) << c.method;
		ASSERT_FALSE(capture.get_errors().empty()) << c.method;
		EXPECT_EQ(capture.get_shown_errors().back(), c.last_report) << c.method;
	}
}

// Outside data cannot make a decompression allocate beyond the engine's cap.
TEST(VariantCallPackedByte, DecompressionIsCappedByTheEngineLimit) {
	const PackedByteArray plain = sample_bytes(100000);
	const PackedByteArray deflated = byte_text_call(plain, "compress", {Compression::MODE_DEFLATE});
	DecompressionCapScope cap(40000);
	ErrorCapture capture;
	EXPECT_TRUE(same_variant(byte_text_call(deflated, "decompress_dynamic", {-1, 1}), PackedByteArray()));
	EXPECT_TRUE(same_variant(byte_text_call(deflated, "decompress", {int64_t(1) << 40, 1}), PackedByteArray()));
	EXPECT_EQ(capture.get_shown_errors().back(),
			  "Decompression buffer size 1099511627776 is over the limit of 40000 bytes.");
	EXPECT_TRUE(same_variant(byte_text_call(deflated, "decompress_dynamic", {plain.size(), 1}), plain));
}

TEST(VariantCallPackedByte, ConversionsCopyMemoryImages) {
	run_method_cases({
			{PackedByteArray{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "to_int32_array", {}, PackedInt32Array{1, -1}},
			{PackedByteArray{1, 0, 0, 0, 0, 0, 0, 0x80}, "to_int64_array", {}, PackedInt64Array{INT64_MIN + 1}},
			{PackedByteArray{0, 0, 0x80, 0x3F}, "to_float32_array", {}, PackedFloat32Array{1}},
			{PackedByteArray{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, "to_float64_array", {}, PackedFloat64Array{1}},
			{PackedByteArray{0, 0, 0x80, 0x3F, 0, 0, 0, 0x40},
			 "to_vector2_array",
			 {},
			 PackedVector2Array{Vector2(1, 2)}},
			{PackedByteArray(), "to_vector3_array", {}, PackedVector3Array()},
			{PackedByteArray{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F},
			 "to_color_array",
			 {},
			 PackedColorArray{Color(1, 0, 0, 1)}},
	});
	ErrorCapture capture;
	run_method_cases({
			{PackedByteArray{1, 2, 3, 4, 5, 6}, "to_int32_array", {}, PackedInt32Array()},
			{PackedByteArray{1, 2, 3, 4}, "to_vector3_array", {}, PackedVector3Array()},
	});
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"size % sizeof(int32_t)\" is true. Returning: dest");
	EXPECT_EQ(errors[0].message,
			  "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array.");
	EXPECT_EQ(errors[1].message,
			  "PackedByteArray size must be a multiple of 12 (size of Vector3) to convert to PackedVector3Array.");
}

TEST(VariantCallPackedByte, ByteSwapsInPlace) {
	const PackedByteArray five{1, 2, 3, 4, 5};
	struct SwapCase {
		PackedByteArray bytes;
		const char *method;
		std::vector<Variant> args;
		PackedByteArray after;
		const char *report;
	};
	const std::vector<SwapCase> cases = {
			{five, "bswap16", {}, PackedByteArray{2, 1, 4, 3, 5}, nullptr},
			{PackedByteArray{1, 2, 3, 4, 5, 6}, "bswap32", {}, PackedByteArray{4, 3, 2, 1, 5, 6}, nullptr},
			{five, "bswap16", {1}, PackedByteArray{1, 3, 2, 5, 4}, nullptr},
			{PackedByteArray{1, 2, 3, 4, 5, 6, 7, 8},
			 "bswap64",
			 {0, 1},
			 PackedByteArray{8, 7, 6, 5, 4, 3, 2, 1},
			 nullptr},
			{PackedByteArray(), "bswap64", {}, PackedByteArray(), nullptr},
			{five, "bswap64", {-5, 0}, five, nullptr},
			{PackedByteArray{1, 2, 3, 4},
			 "bswap16",
			 {0, 3},
			 PackedByteArray{1, 2, 3, 4},
			 "Condition \"p_count > floor((sz - p_offset) / 2)\" is true."},
			{PackedByteArray{1, 2, 3},
			 "bswap32",
			 {},
			 PackedByteArray{1, 2, 3},
			 "Condition \"p_offset < 0 || p_offset > int64_t(sz) - 4\" is true."},
	};
	for (const SwapCase &c : cases) {
		ErrorCapture capture;
		Variant base = c.bytes;
		call_method_case({base, c.method, c.args, Variant()});
		EXPECT_TRUE(same_variant(base, c.after)) << c.method;
		const std::vector<std::string> expected =
				c.report ? std::vector<std::string>{c.report} : std::vector<std::string>();
		EXPECT_EQ(capture.get_shown_errors(), expected) << c.method;
	}
}

} // namespace test_variant_call_packed_byte_local
