#include "core/io/stream_peer_buffer.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace test_stream_peer_local {

std::vector<uint8_t> bytes_of(const StreamPeerBuffer &p_buffer) {
	const Vector<uint8_t> data = p_buffer.get_data_array();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

uint16_t half_bits_of(float p_value) {
	StreamPeerBuffer buffer;
	buffer.put_half(p_value);
	buffer.seek(0);
	return buffer.get_u16();
}

TEST(StreamPeer, IntegersFollowTheByteOrderFlag) {
	StreamPeerBuffer little;
	little.put_16(0x1234);
	little.put_64(1);
	EXPECT_EQ(bytes_of(little), (std::vector<uint8_t>{0x34, 0x12, 1, 0, 0, 0, 0, 0, 0, 0}));

	StreamPeerBuffer big;
	big.set_big_endian(true);
	big.put_16(0x1234);
	big.put_64(1);
	EXPECT_EQ(bytes_of(big), (std::vector<uint8_t>{0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 1}));
	big.seek(0);
	EXPECT_EQ(big.get_16(), 0x1234);
	EXPECT_EQ(big.get_64(), 1);
}

TEST(StreamPeer, ShortTypedReadsFillWithZeros) {
	StreamPeerBuffer buffer;
	const uint8_t two[] = {1, 2};
	buffer.put_data(two, 2);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_32(), 0x0201);
	buffer.set_big_endian(true);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_32(), 0x01020000);
	EXPECT_EQ(buffer.get_position(), 2);
}

TEST(StreamPeer, SignedAndUnsignedReadsShareBytes) {
	StreamPeerBuffer buffer;
	buffer.put_8(-1);
	buffer.put_u64(UINT64_MAX);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_u8(), 0xFF);
	EXPECT_EQ(buffer.get_64(), -1);
}

TEST(StreamPeer, HalfConversionTruncatesAndSaturates) {
	const struct {
		float value;
		uint16_t bits;
	} cases[] = {
			{65535.0f, 0x7BFF}, {65536.0f, 0x7C00}, {-1e-5f, 0x0000},	{std::ldexp(1.0f, -14), 0x0400},
			{1.0f, 0x3C00},		{-2.0f, 0xC000},	{INFINITY, 0x7C00}, {-INFINITY, 0xFC00},
			{NAN, 0x7FFF},		{-NAN, 0xFFFF},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(half_bits_of(c.value), c.bits) << c.value;
	}
}

TEST(StreamPeer, HalfReadsSubnormalsAndInfinities) {
	StreamPeerBuffer buffer;
	buffer.put_u16(0x0001);
	buffer.put_u16(0x7C00);
	buffer.put_u16(0xFC00);
	buffer.put_u16(0x0300);
	buffer.put_u16(0x3C00);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_half(), std::ldexp(1.0f, -24));
	EXPECT_EQ(buffer.get_half(), INFINITY);
	EXPECT_EQ(buffer.get_half(), -INFINITY);
	EXPECT_EQ(buffer.get_half(), 0x300 * std::ldexp(1.0f, -24));
	EXPECT_EQ(buffer.get_half(), 1.0f);
}

TEST(StreamPeer, FloatsRoundTrip) {
	StreamPeerBuffer buffer;
	buffer.set_big_endian(true);
	buffer.put_float(1.5f);
	buffer.put_double(-0.1);
	EXPECT_EQ(bytes_of(buffer)[0], 0x3F);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_float(), 1.5f);
	EXPECT_EQ(buffer.get_double(), -0.1);
}

TEST(StreamPeer, StringsCarryA32BitLength) {
	StreamPeerBuffer buffer;
	buffer.put_string(String());
	EXPECT_EQ(bytes_of(buffer), (std::vector<uint8_t>{0, 0, 0, 0}));
	buffer.put_utf8_string(String::from_utf8("h\xC3\xA9"));
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(), String());
	EXPECT_EQ(buffer.get_utf8_string(), String::from_utf8("h\xC3\xA9"));
	EXPECT_EQ(buffer.get_available_bytes(), 0);
}

TEST(StreamPeer, StringReadsStopAtAnEmbeddedZero) {
	StreamPeerBuffer buffer;
	const uint8_t text[] = {0x41, 0x00, 0x42};
	buffer.put_data(text, 3);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(3), String("A"));
	EXPECT_EQ(buffer.get_position(), 3);
	EXPECT_EQ(buffer.get_string(0), String());
}

TEST(StreamPeer, BadStringLengthsAreReported) {
	ErrorCapture capture;
	StreamPeerBuffer buffer;
	buffer.put_32(-1);
	buffer.put_32(100);
	buffer.put_u8(1);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(), String());
	EXPECT_EQ(buffer.get_position(), 4);
	EXPECT_EQ(buffer.get_utf8_string(), String());
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0], "Condition \"p_bytes < 0\" is true. Returning: String()");
	EXPECT_EQ(errors[1], "Condition \"err != OK\" is true. Returning: String()");
}

TEST(StreamPeer, Latin1StringsReplaceWideCharacters) {
	ErrorCapture capture;
	StreamPeerBuffer buffer;
	buffer.put_string(String::from_utf8("a\xE2\x82\xAC"));
	EXPECT_EQ(bytes_of(buffer), (std::vector<uint8_t>{2, 0, 0, 0, 'a', ' '}));
	EXPECT_FALSE(capture.get_errors().empty() && capture.get_printed_errors().empty());
}

} // namespace test_stream_peer_local
