#include "core/io/packet_peer.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace test_packet_peer_local {

// A packet peer over an in-memory queue, counting the writes it receives.
class QueuePacketPeer : public PacketPeer {
	std::deque<std::vector<uint8_t>> queue;
	std::vector<uint8_t> current;

public:
	int put_calls = 0;

	int get_available_packet_count() const override { return int(queue.size()); }
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override {
		if (queue.empty()) {
			return ERR_UNAVAILABLE;
		}
		current = queue.front();
		queue.pop_front();
		*r_buffer = current.data();
		r_buffer_size = int(current.size());
		return OK;
	}
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override {
		put_calls++;
		queue.emplace_back(p_buffer, p_buffer + p_buffer_size);
		return OK;
	}
	int get_max_packet_size() const override { return 1 << 16; }
};

TEST(PacketPeer, ByteVectorsTravelAsWholePackets) {
	QueuePacketPeer peer;
	Vector<uint8_t> packet;
	packet.push_back(7);
	packet.push_back(8);
	EXPECT_EQ(peer.put_packet_bytes(packet), OK);
	EXPECT_EQ(peer.put_packet_bytes(Vector<uint8_t>()), OK);
	EXPECT_EQ(peer.put_calls, 1);

	const Vector<uint8_t> received = peer.get_packet_array();
	EXPECT_EQ(peer.get_packet_error(), OK);
	ASSERT_EQ(received.size(), 2);
	EXPECT_EQ(received[1], 8);
}

TEST(PacketPeer, FailedReadsRecordTheErrorAndLeaveTheVector) {
	QueuePacketPeer peer;
	EXPECT_TRUE(peer.get_packet_array().is_empty());
	EXPECT_EQ(peer.get_packet_error(), ERR_UNAVAILABLE);

	Vector<uint8_t> untouched;
	untouched.push_back(1);
	EXPECT_EQ(peer.get_packet_bytes(untouched), ERR_UNAVAILABLE);
	EXPECT_EQ(untouched.size(), 1);

	const uint8_t byte = 3;
	peer.put_packet(&byte, 1);
	peer.get_packet_array();
	EXPECT_EQ(peer.get_packet_error(), OK);
}

} // namespace test_packet_peer_local
