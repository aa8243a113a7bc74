#include "core/io/packet_peer_stream.h"

#include "core/config/project_settings.h"
#include "core/io/stream_peer_buffer.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace test_packet_peer_stream_local {

using testing::ElementsAre;

// A packet peer reading from an in-memory stream that holds p_bytes.
Ref<PacketPeerStream> reader_over(const std::string &p_bytes, Ref<StreamPeerBuffer> *r_stream = nullptr) {
	Ref<StreamPeerBuffer> stream;
	stream.instantiate();
	Vector<uint8_t> data;
	for (char c : p_bytes) {
		data.push_back(uint8_t(c));
	}
	stream->set_data_array(data);
	Ref<PacketPeerStream> peer;
	peer.instantiate();
	peer->set_stream_peer(stream);
	if (r_stream) {
		*r_stream = stream;
	}
	return peer;
}

std::string frame(const std::string &p_payload) {
	const uint32_t n = uint32_t(p_payload.size());
	std::string bytes{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
	return bytes + p_payload;
}

std::string next_packet(const Ref<PacketPeerStream> &p_peer) {
	const uint8_t *buffer = nullptr;
	int size = -1;
	if (p_peer->get_packet(&buffer, size) != OK) {
		return "<error>";
	}
	return std::string(reinterpret_cast<const char *>(buffer), size_t(size));
}

TEST(PacketPeerStream, PacketsAreFramedWithALittleEndianLength) {
	Ref<StreamPeerBuffer> stream;
	stream.instantiate();
	stream->set_big_endian(true);
	Ref<PacketPeerStream> peer;
	peer.instantiate();
	peer->set_stream_peer(stream);
	const uint8_t payload[] = {1, 2, 3};
	ASSERT_EQ(peer->put_packet(payload, 3), OK);
	EXPECT_EQ(peer->put_packet(payload, 0), OK);
	const Vector<uint8_t> written = stream->get_data_array();
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(written.ptr()), size_t(written.size())),
			  frame("\x01\x02\x03"));
}

TEST(PacketPeerStream, WholePacketsComeOutInOrderAndPartialOnesWait) {
	Ref<PacketPeerStream> peer = reader_over(frame("ab") + frame("") + frame("cde") + frame("xyz").substr(0, 5));
	EXPECT_EQ(peer->get_available_packet_count(), 3);
	EXPECT_EQ(next_packet(peer), "ab");
	EXPECT_EQ(next_packet(peer), "");
	EXPECT_EQ(next_packet(peer), "cde");
	ErrorCapture capture;
	EXPECT_EQ(next_packet(peer), "<error>");
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Condition \"uint32_t(remaining - 4) < len\" is true. Returning: ERR_UNAVAILABLE"));
}

TEST(PacketPeerStream, HugeAnnouncedLengthsAreNeverRead) {
	Ref<PacketPeerStream> peer = reader_over(std::string("\x00\x00\x00\x80", 4) + "abcd");
	ErrorCapture capture;
	EXPECT_EQ(peer->get_available_packet_count(), 0);
	EXPECT_EQ(next_packet(peer), "<error>");
}

TEST(PacketPeerStream, PacketSizesFollowTheBufferLimits) {
	Ref<PacketPeerStream> peer = reader_over("");
	EXPECT_EQ(peer->get_max_packet_size(), 65532);
	std::vector<uint8_t> big(65533);
	EXPECT_EQ(peer->put_packet(big.data(), 65532), OK);
	ErrorCapture capture;
	EXPECT_EQ(peer->put_packet(big.data(), 65533), ERR_INVALID_PARAMETER);
	EXPECT_EQ(peer->put_packet(big.data(), -1), ERR_INVALID_PARAMETER);
}

TEST(PacketPeerStream, BufferSettersRoundUpAndRefuseUnsafeSizes) {
	struct Case {
		int size;
		int expected;
	};
	const Case cases[] = {{100, 124}, {65532, 65532}, {65533, 131068}, {0, 0}};
	for (const Case &c : cases) {
		Ref<PacketPeerStream> peer = reader_over("");
		peer->set_input_buffer_max_size(c.size);
		EXPECT_EQ(peer->get_input_buffer_max_size(), c.expected) << c.size;
	}
	Ref<PacketPeerStream> peer = reader_over("");
	ErrorCapture capture;
	peer->set_input_buffer_max_size(-1);
	peer->set_input_buffer_max_size(1 << 24);
	peer->set_output_buffer_max_size(0x7FFFFFFF);
	EXPECT_EQ(peer->get_input_buffer_max_size(), 65532);
	EXPECT_EQ(peer->get_output_buffer_max_size(), 65532);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Max size of input buffer size cannot be smaller than 0.",
														"Max size of input buffer cannot exceed 16777212.",
														"Max size of output buffer cannot exceed 16777212."));
}

TEST(PacketPeerStream, TheBufferSettingIsClampedToASaneRange) {
	TestOS os;
	ProjectSettings settings;
	struct Case {
		int64_t setting;
		int max_packet;
	};
	const Case cases[] = {{8, 252}, {63, (1 << 24) - 4}, {-5, 252}};
	for (const Case &c : cases) {
		settings.set_setting("network/limits/packet_peer_stream/max_buffer_po2", c.setting);
		Ref<PacketPeerStream> peer;
		peer.instantiate();
		EXPECT_EQ(peer->get_max_packet_size(), c.max_packet) << c.setting;
	}
}

TEST(PacketPeerStream, ResizingWhileBytesAreBufferedIsRefused) {
	Ref<PacketPeerStream> peer = reader_over("x");
	EXPECT_EQ(peer->get_available_packet_count(), 0);
	ErrorCapture capture;
	peer->set_input_buffer_max_size(100);
	EXPECT_EQ(peer->get_input_buffer_max_size(), 65532);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Buffer in use, resizing would cause loss of data."));
}

TEST(PacketPeerStream, ANewStreamDropsHalfAPacket) {
	Ref<PacketPeerStream> peer = reader_over(frame("abc").substr(0, 5));
	EXPECT_EQ(peer->get_available_packet_count(), 0);
	Ref<StreamPeerBuffer> other;
	reader_over(frame("new"), &other);
	peer->set_stream_peer(other);
	EXPECT_EQ(next_packet(peer), "new");
}

TEST(PacketPeerStream, WithoutAStreamEveryOperationIsUnconfigured) {
	Ref<PacketPeerStream> peer;
	peer.instantiate();
	ErrorCapture capture;
	const uint8_t byte = 1;
	EXPECT_EQ(peer->put_packet(&byte, 1), ERR_UNCONFIGURED);
	EXPECT_EQ(next_packet(peer), "<error>");
	EXPECT_EQ(peer->get_available_packet_count(), 0);
}

} // namespace test_packet_peer_stream_local
