#include "core/io/packet_peer_udp.h"

#include "core/io/udp_server.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_packet_peer_udp_local {

using Bytes = std::vector<uint8_t>;

// The packet count once something arrived, or 0 after a bounded wait.
int wait_for_packets(PacketPeerUDP *p_peer, int p_count = 1) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	int available = p_peer->get_available_packet_count();
	while (available < p_count && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
		available = p_peer->get_available_packet_count();
	}
	return available;
}

Bytes next_packet(PacketPeerUDP *p_peer) {
	const uint8_t *data = nullptr;
	int size = 0;
	if (p_peer->get_packet(&data, size) != OK) {
		return Bytes();
	}
	return Bytes(data, data + size);
}

Error send(PacketPeerUDP *p_peer, const Bytes &p_bytes) {
	return p_peer->put_packet(p_bytes.data(), int(p_bytes.size()));
}

// A receiver bound on loopback and a sender aimed at it.
class PacketPeerUDPPair : public testing::Test {
protected:
	Ref<PacketPeerUDP> receiver;
	Ref<PacketPeerUDP> sender;
	int port = 0;

	void SetUp() override {
		receiver.instantiate();
		sender.instantiate();
		ASSERT_EQ(receiver->bind(0, IPAddress("127.0.0.1")), OK);
		port = receiver->get_local_port();
		ASSERT_GT(port, 0);
		ASSERT_EQ(sender->set_dest_address("127.0.0.1", port), OK);
	}
};

TEST_F(PacketPeerUDPPair, DatagramsArriveWithTheirSender) {
	ASSERT_EQ(send(sender.ptr(), {1, 2, 3}), OK);
	ASSERT_EQ(send(sender.ptr(), Bytes(1000, 7)), OK) << "the maximum packet size is advisory";
	EXPECT_EQ(wait_for_packets(receiver.ptr(), 2), 2);
	EXPECT_EQ(next_packet(receiver.ptr()), (Bytes{1, 2, 3}));
	EXPECT_EQ(String(receiver->get_packet_address()), String("127.0.0.1"));
	EXPECT_EQ(receiver->get_packet_port(), sender->get_local_port());
	EXPECT_EQ(next_packet(receiver.ptr()), Bytes(1000, 7));
	const uint8_t *data = nullptr;
	int size = 0;
	EXPECT_EQ(receiver->get_packet(&data, size), ERR_UNAVAILABLE);
}

TEST_F(PacketPeerUDPPair, ConnectingDropsWhatWasQueuedAndRefusesANewDestination) {
	ASSERT_EQ(send(sender.ptr(), {9}), OK);
	ASSERT_EQ(wait_for_packets(receiver.ptr()), 1);
	ASSERT_EQ(receiver->connect_to_host(IPAddress("127.0.0.1"), sender->get_local_port()), OK);
	EXPECT_EQ(receiver->get_available_packet_count(), 0);

	ErrorCapture capture;
	EXPECT_EQ(receiver->set_dest_address("127.0.0.1", 9), OK);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Destination address cannot be set for connected sockets"});
	// Replies still go to the connected remote.
	ASSERT_EQ(send(receiver.ptr(), {4, 5}), OK);
	ASSERT_EQ(wait_for_packets(sender.ptr()), 1);
	EXPECT_EQ(next_packet(sender.ptr()), (Bytes{4, 5}));
}

TEST_F(PacketPeerUDPPair, CloseKeepsTheDestination) {
	sender->close();
	EXPECT_FALSE(sender->is_bound());
	ASSERT_EQ(send(sender.ptr(), {6}), OK) << "a new unbound socket sends to the same place";
	EXPECT_EQ(wait_for_packets(receiver.ptr()), 1);
}

TEST(PacketPeerUDP, ReceiveBufferSizeBoundsTheQueue) {
	Ref<PacketPeerUDP> receiver;
	receiver.instantiate();
	ASSERT_EQ(receiver->bind(0, IPAddress("127.0.0.1"), 1000), OK);
	Ref<PacketPeerUDP> sender;
	sender.instantiate();
	ASSERT_EQ(sender->set_dest_address("127.0.0.1", receiver->get_local_port()), OK);
	// A 1024-byte queue holds 1023 bytes: a 999-byte payload (1023 with its
	// record) fits, a 1000-byte one never does.
	ASSERT_EQ(send(sender.ptr(), Bytes(1000, 1)), OK);
	ASSERT_EQ(send(sender.ptr(), Bytes(999, 2)), OK);
	EXPECT_EQ(wait_for_packets(receiver.ptr()), 1);
	EXPECT_EQ(next_packet(receiver.ptr()), Bytes(999, 2));
}

TEST(PacketPeerUDP, RefusedCallsAndTheirReports) {
	Ref<PacketPeerUDP> peer;
	peer.instantiate();
	const struct {
		const char *name;
		Error (*call)(PacketPeerUDP *);
		Error result;
		const char *report;
	} cases[] = {
			{"put without destination", [](PacketPeerUDP *p) { return send(p, {1}); }, ERR_UNCONFIGURED,
			 "Condition \"!peer_addr.is_valid()\" is true. Returning: ERR_UNCONFIGURED"},
			{"bind port too high", [](PacketPeerUDP *p) { return p->bind(65536); }, ERR_INVALID_PARAMETER,
			 "The local port number must be between 0 and 65535 (inclusive)."},
			{"bind to text that is no address", [](PacketPeerUDP *p) { return p->bind(0, IPAddress()); },
			 ERR_INVALID_PARAMETER,
			 "Condition \"!p_bind_address.is_valid() && !p_bind_address.is_wildcard()\" is true. Returning: "
			 "ERR_INVALID_PARAMETER"},
			{"bind with a negative buffer", [](PacketPeerUDP *p) { return p->bind(0, IPAddress("*"), -1); },
			 ERR_INVALID_PARAMETER, "The receive buffer size must be between 0 and 16777216 (inclusive)."},
			{"connect to port 0", [](PacketPeerUDP *p) { return p->connect_to_host(IPAddress("127.0.0.1"), 0); },
			 ERR_INVALID_PARAMETER, "The remote port number must be between 1 and 65535 (inclusive)."},
			{"connect to the wildcard", [](PacketPeerUDP *p) { return p->connect_to_host(IPAddress("*"), 80); },
			 ERR_INVALID_PARAMETER, "Condition \"!p_host.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER"},
			{"leave while closed",
			 [](PacketPeerUDP *p) { return p->leave_multicast_group(IPAddress("224.0.0.1"), "lo"); }, ERR_UNCONFIGURED,
			 "Condition \"!_sock->is_open()\" is true. Returning: ERR_UNCONFIGURED"},
	};
	for (const auto &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(test.call(peer.ptr()), test.result) << test.name;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{test.report}) << test.name;
	}
	EXPECT_EQ(peer->get_available_packet_count(), -1) << "a fresh peer's socket is not open";
	ASSERT_EQ(peer->bind(0), OK);
	ErrorCapture capture;
	EXPECT_EQ(peer->bind(0), ERR_ALREADY_IN_USE);
}

TEST(PacketPeerUDP, Ipv6LoopbackAndMulticastMembership) {
	Ref<PacketPeerUDP> receiver;
	receiver.instantiate();
	ASSERT_EQ(receiver->bind(0, IPAddress("::1")), OK);
	Ref<PacketPeerUDP> sender;
	sender.instantiate();
	ASSERT_EQ(sender->set_dest_address("::1", receiver->get_local_port()), OK);
	ASSERT_EQ(send(sender.ptr(), {8}), OK);
	ASSERT_EQ(wait_for_packets(receiver.ptr()), 1);
	EXPECT_EQ(next_packet(receiver.ptr()), Bytes{8});
	EXPECT_EQ(String(receiver->get_packet_address()), String("0:0:0:0:0:0:0:1"));

	Ref<PacketPeerUDP> member;
	member.instantiate();
	ASSERT_EQ(member->bind(0, IPAddress("*")), OK);
	EXPECT_EQ(member->join_multicast_group(IPAddress("239.1.2.3"), "lo"), OK);
	EXPECT_EQ(member->leave_multicast_group(IPAddress("239.1.2.3"), "lo"), OK);
}

} // namespace test_packet_peer_udp_local
