#include "core/io/stream_peer_buffer.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_stream_peer_buffer_local {

std::vector<uint8_t> buffer_bytes(const StreamPeerBuffer &p_buffer) {
	const Vector<uint8_t> data = p_buffer.get_data_array();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

Vector<uint8_t> make_array(std::initializer_list<uint8_t> p_bytes) {
	Vector<uint8_t> array;
	for (uint8_t b : p_bytes) {
		array.push_back(b);
	}
	return array;
}

TEST(StreamPeerBuffer, NewBufferIsEmpty) {
	StreamPeerBuffer buffer;
	EXPECT_EQ(buffer.get_size(), 0);
	EXPECT_EQ(buffer.get_available_bytes(), 0);
	EXPECT_EQ(buffer.get_u8(), 0);
	EXPECT_EQ(buffer.get_position(), 0);
}

TEST(StreamPeerBuffer, WritesOverwriteInPlaceAndGrowAtTheEnd) {
	StreamPeerBuffer buffer;
	buffer.set_data_array(make_array({0x0A, 0x0B, 0x0C}));
	buffer.seek(1);
	buffer.put_u8(0xFF);
	EXPECT_EQ(buffer_bytes(buffer), (std::vector<uint8_t>{0x0A, 0xFF, 0x0C}));
	EXPECT_EQ(buffer.get_position(), 2);
	buffer.put_u16(0x0201);
	EXPECT_EQ(buffer_bytes(buffer), (std::vector<uint8_t>{0x0A, 0xFF, 0x01, 0x02}));
}

TEST(StreamPeerBuffer, ShortReadsDeliverWhatIsLeft) {
	StreamPeerBuffer buffer;
	buffer.set_data_array(make_array({1, 2, 3}));
	uint8_t out[5] = {};
	EXPECT_EQ(buffer.get_data(out, 5), ERR_INVALID_PARAMETER);
	EXPECT_EQ(out[2], 3);
	EXPECT_EQ(buffer.get_position(), 3);

	buffer.seek(0);
	int received = -1;
	EXPECT_EQ(buffer.get_partial_data(out, 5, received), OK);
	EXPECT_EQ(received, 3);
	EXPECT_EQ(buffer.get_partial_data(out, 5, received), OK);
	EXPECT_EQ(received, 0);
}

TEST(StreamPeerBuffer, SeekOutOfRangeIsReported) {
	ErrorCapture capture;
	StreamPeerBuffer buffer;
	buffer.set_data_array(make_array({1, 2}));
	buffer.seek(1);
	buffer.seek(-1);
	buffer.seek(3);
	EXPECT_EQ(buffer.get_position(), 1);
	buffer.seek(2);
	EXPECT_EQ(buffer.get_position(), 2);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Condition \"p_pos < 0\" is true.",
																	"Condition \"p_pos > data.size()\" is true."}));
}

TEST(StreamPeerBuffer, CursorPastEndAfterShrink) {
	StreamPeerBuffer buffer;
	buffer.resize(10);
	buffer.seek(8);
	buffer.resize(2);
	EXPECT_EQ(buffer.get_available_bytes(), -6);
	int received = -1;
	uint8_t out[4];
	EXPECT_EQ(buffer.get_partial_data(out, 4, received), OK);
	EXPECT_EQ(received, 0);
	buffer.put_u8(7);
	EXPECT_EQ(buffer.get_size(), 9);
	EXPECT_EQ(buffer.get_position(), 9);
}

TEST(StreamPeerBuffer, SharedArraysAreCopiedOnWrite) {
	const Vector<uint8_t> original = make_array({1, 2, 3, 4});
	StreamPeerBuffer buffer;
	buffer.set_data_array(original);
	buffer.set_big_endian(true);
	buffer.seek(3);
	buffer.put_u8(9);
	EXPECT_EQ(original[0], 1);
	EXPECT_EQ(original[3], 4);

	Ref<StreamPeerBuffer> copy = buffer.duplicate();
	EXPECT_EQ(copy->get_position(), 0);
	EXPECT_FALSE(copy->is_big_endian_enabled());
	copy->put_u8(5);
	EXPECT_EQ(buffer_bytes(buffer)[0], 1);
	EXPECT_EQ(buffer_bytes(*copy.ptr())[0], 5);
}

TEST(StreamPeerBuffer, PartialWritesReportTheRequestedCount) {
	StreamPeerBuffer buffer;
	const uint8_t byte = 1;
	int sent = -1;
	EXPECT_EQ(buffer.put_partial_data(&byte, 0, sent), OK);
	EXPECT_EQ(sent, 0);
	EXPECT_EQ(buffer.put_partial_data(&byte, 1, sent), OK);
	EXPECT_EQ(sent, 1);
	EXPECT_EQ(buffer.get_size(), 1);
	buffer.clear();
	EXPECT_EQ(buffer.get_size(), 0);
	EXPECT_EQ(buffer.get_position(), 0);
}

} // namespace test_stream_peer_buffer_local
