#include "core/io/stream_peer_gzip.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace test_stream_peer_gzip_local {

using Bytes = std::vector<uint8_t>;

// Inflates a whole gzip (31) or zlib (15) stream with zlib itself.
Bytes zlib_inflate(const Bytes &p_data, int p_window_bits) {
	z_stream stream = {};
	EXPECT_EQ(inflateInit2(&stream, p_window_bits), Z_OK);
	Bytes out(1 << 20);
	stream.next_in = const_cast<Bytef *>(p_data.data());
	stream.avail_in = uInt(p_data.size());
	stream.next_out = out.data();
	stream.avail_out = uInt(out.size());
	EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
	out.resize(stream.total_out);
	inflateEnd(&stream);
	return out;
}

Bytes random_bytes(size_t p_count, unsigned p_seed) {
	std::mt19937 generator(p_seed);
	Bytes bytes(p_count);
	for (uint8_t &byte : bytes) {
		byte = uint8_t(generator());
	}
	return bytes;
}

// Pushes the input through the peer in p_step-byte writes, reading everything
// out as it goes, then finishes (compressing peers) and drains.
Bytes pump(StreamPeerGZIP *p_peer, const Bytes &p_input, size_t p_step, bool p_finish) {
	Bytes out;
	auto drain = [&] {
		const int waiting = p_peer->get_available_bytes();
		const size_t at = out.size();
		out.resize(at + size_t(waiting));
		EXPECT_EQ(p_peer->get_data(out.data() + at, waiting), OK);
	};
	size_t offset = 0;
	for (int guard = 0; offset < p_input.size() && guard < 1000000; guard++) {
		int sent = 0;
		const int count = int(std::min(p_step, p_input.size() - offset));
		EXPECT_EQ(p_peer->put_partial_data(p_input.data() + offset, count, sent), OK);
		offset += size_t(sent);
		drain();
	}
	Error err = p_finish ? ERR_BUSY : OK;
	for (int guard = 0; err == ERR_BUSY && guard < 1000; guard++) {
		err = p_peer->finish();
		drain();
	}
	EXPECT_EQ(err, OK);
	return out;
}

TEST(StreamPeerGZIP, CompressedOutputIsReadByZlibAndByThePeerItself) {
	const Bytes text(100000, 'a');
	const Bytes noise = random_bytes(70000, 7);
	for (const bool deflate_format : {false, true}) {
		for (const Bytes *input : {&text, &noise}) {
			Ref<StreamPeerGZIP> compressor;
			compressor.instantiate();
			ASSERT_EQ(compressor->start_compression(deflate_format), OK);
			// Many small writes leave deflate holding more than one step's
			// output at finish; none of it may be lost.
			const Bytes packed = pump(compressor.ptr(), *input, 100, true);
			ASSERT_GE(packed.size(), 2u);
			if (deflate_format) {
				EXPECT_EQ(packed[0], 0x78);
				EXPECT_EQ(packed[1], 0x9C);
			} else {
				EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 3), (Bytes{0x1F, 0x8B, 0x08}));
			}
			EXPECT_TRUE(zlib_inflate(packed, deflate_format ? 15 : 31) == *input) << deflate_format;

			Ref<StreamPeerGZIP> inflater;
			inflater.instantiate();
			ASSERT_EQ(inflater->start_decompression(deflate_format, 4096), OK);
			EXPECT_TRUE(pump(inflater.ptr(), packed, 3000, false) == *input) << deflate_format;
		}
	}
}

TEST(StreamPeerGZIP, SmallFinishRingIsDrainedInSteps) {
	Ref<StreamPeerGZIP> compressor;
	compressor.instantiate();
	ASSERT_EQ(compressor->start_compression(false, 1025), OK);
	const Bytes noise = random_bytes(20000, 3);
	const Bytes packed = pump(compressor.ptr(), noise, 500, true);
	EXPECT_TRUE(zlib_inflate(packed, 31) == noise);
	EXPECT_EQ(compressor->finish(), OK) << "a second finish adds nothing";
	EXPECT_EQ(compressor->get_available_bytes(), 0);
}

TEST(StreamPeerGZIP, RefusalsAndLimits) {
	Ref<StreamPeerGZIP> peer;
	peer.instantiate();
	uint8_t byte = 1;
	int count = -1;
	{
		ErrorCapture capture;
		EXPECT_EQ(peer->get_partial_data(&byte, 1, count), OK);
		EXPECT_EQ(count, 0) << "reading needs no stream";
		EXPECT_EQ(peer->put_data(&byte, 1), ERR_UNCONFIGURED);
		EXPECT_EQ(peer->finish(), ERR_UNAVAILABLE);
		EXPECT_EQ(peer->start_compression(false, 0), ERR_INVALID_PARAMETER);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Parameter \"ctx\" is null.",
											"Condition \"!ctx || !compressing\" is true. Returning: ERR_UNAVAILABLE",
											"Invalid buffer size. It should be a positive integer."}));
	}
	ASSERT_EQ(peer->start_compression(false, 1024), OK);
	{
		ErrorCapture capture;
		EXPECT_EQ(peer->start_compression(), ERR_ALREADY_IN_USE);
		EXPECT_EQ(peer->put_partial_data(&byte, 1, count), OK);
		EXPECT_EQ(count, 0) << "a 1024-byte ring never has room for a step";
		EXPECT_EQ(peer->put_data(&byte, 1), ERR_OUT_OF_MEMORY);
		EXPECT_EQ(peer->put_partial_data(&byte, -1, count), ERR_INVALID_PARAMETER);
	}
	peer->clear();
	ASSERT_EQ(peer->start_decompression(), OK);
	const Bytes zlib_wrapped = {0x78, 0x9C, 0x4B, 0x04, 0x00, 0x00, 0x62, 0x00, 0x62};
	ErrorCapture capture;
	EXPECT_EQ(peer->put_data(zlib_wrapped.data(), int(zlib_wrapped.size())), FAILED)
			<< "a GZip peer takes no zlib data";
	EXPECT_EQ(peer->finish(), ERR_UNAVAILABLE) << "decompressing";
}

} // namespace test_stream_peer_gzip_local
