#include "core/io/compression.h"

#include "core/io/fastlz.h"
#include "tests/support/error_capture.h"

#include <brotli/encode.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_compression_local {

std::vector<uint8_t> sample(size_t p_size) {
	std::vector<uint8_t> data(p_size);
	uint32_t state = 12345;
	for (size_t i = 0; i < p_size; i++) {
		state = state * 1103515245 + 12345;
		// Text-like: runs and repeats with some noise.
		data[i] = uint8_t((i % 97 < 60) ? "the quick brown fox "[i % 20] : (state >> 16));
	}
	return data;
}

std::vector<uint8_t> round_trip(const std::vector<uint8_t> &p_data, Compression::Mode p_mode) {
	std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(int64_t(p_data.size()), p_mode)));
	const int64_t size = Compression::compress(packed.data(), p_data.data(), int64_t(p_data.size()), p_mode);
	EXPECT_GT(size, 0);
	std::vector<uint8_t> plain(p_data.size());
	const int64_t out = Compression::decompress(plain.data(), int64_t(plain.size()), packed.data(), size, p_mode);
	EXPECT_EQ(out, int64_t(p_data.size()));
	return plain;
}

TEST(Compression, EveryWritableModeRoundTrips) {
	for (const size_t size : {size_t(1), size_t(5), size_t(16), size_t(4096), size_t(70000), size_t(300000)}) {
		const std::vector<uint8_t> data = sample(size);
		for (const Compression::Mode mode :
			 {Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP}) {
			EXPECT_EQ(round_trip(data, mode), data) << "mode " << mode << " size " << size;
		}
	}
}

TEST(Compression, FastLZWorstCasesAndShortInputs) {
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, Compression::MODE_FASTLZ), 66);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(64, Compression::MODE_FASTLZ), 67);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(100, Compression::MODE_FASTLZ), 106);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(2147483647, Compression::MODE_FASTLZ), 2276332665);
	const uint8_t five[5] = {1, 2, 3, 4, 5};
	uint8_t packed[66];
	const int64_t size = Compression::compress(packed, five, 5, Compression::MODE_FASTLZ);
	uint8_t sixteen[16];
	EXPECT_EQ(fastlz_decompress(packed, int(size), sixteen, 16), 16);
	EXPECT_EQ(sixteen[4], 5);
	EXPECT_EQ(sixteen[15], 0);
}

TEST(Compression, DamagedStreamsFail) {
	const std::vector<uint8_t> data = sample(5000);
	for (const Compression::Mode mode : {Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD}) {
		std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(5000, mode)));
		const int64_t size = Compression::compress(packed.data(), data.data(), 5000, mode);
		std::vector<uint8_t> plain(100);
		ErrorCapture capture;
		// Too little room for the plain bytes.
		const int64_t out = Compression::decompress(plain.data(), 100, packed.data(), size, mode);
		EXPECT_TRUE(out <= 0) << mode;
	}
	// FastLZ matches that reach before the start of the output are refused.
	const uint8_t hostile[] = {0x00, 'a', 0xE0, 0xFF, 0xFF};
	uint8_t out[64];
	EXPECT_EQ(fastlz_decompress(hostile, sizeof(hostile), out, sizeof(out)), 0);
}

TEST(Compression, GZipAndDeflateAreNotInterchangeable) {
	std::vector<uint8_t> data = sample(1000);
	std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(1000, Compression::MODE_GZIP)));
	const int64_t size = Compression::compress(packed.data(), data.data(), 1000, Compression::MODE_GZIP);
	ErrorCapture capture;
	EXPECT_EQ(Compression::decompress(data.data(), 1000, packed.data(), size, Compression::MODE_DEFLATE), -1);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"err != Z_STREAM_END\" is true. Returning: -1");
}

TEST(Compression, BrotliOnlyDecompresses) {
	const std::vector<uint8_t> data = sample(2000);
	std::vector<uint8_t> packed(BrotliEncoderMaxCompressedSize(data.size()));
	size_t packed_size = packed.size();
	ASSERT_TRUE(
			BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, data.size(), data.data(), &packed_size, packed.data()));
	std::vector<uint8_t> plain(data.size());
	EXPECT_EQ(Compression::decompress(plain.data(), int64_t(plain.size()), packed.data(), int64_t(packed_size),
									  Compression::MODE_BROTLI),
			  int64_t(data.size()));
	EXPECT_EQ(plain, data);
	ErrorCapture capture;
	EXPECT_EQ(Compression::compress(plain.data(), data.data(), 10, Compression::MODE_BROTLI), -1);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(10, Compression::MODE_BROTLI), -1);
	EXPECT_EQ(capture.get_shown_errors()[0], "Only brotli decompression is supported.");
}

TEST(Compression, ZstdWindowSettingsRebuildTheDecoder) {
	Compression::zstd_long_distance_matching = true;
	Compression::zstd_window_log_size = 20;
	const std::vector<uint8_t> data = sample(200000);
	EXPECT_EQ(round_trip(data, Compression::MODE_ZSTD), data);
	Compression::zstd_long_distance_matching = false;
	Compression::zstd_window_log_size = 27;
	EXPECT_EQ(round_trip(data, Compression::MODE_ZSTD), data);
}

} // namespace test_compression_local
