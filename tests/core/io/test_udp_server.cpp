#include "core/io/udp_server.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_udp_server_local {

// A server on a loopback port and clients that send it one-byte datagrams.
// Loopback delivers a datagram into the server's socket before the send
// returns, so one poll sees everything sent so far.
class UDPServerLoopback : public testing::Test {
protected:
	Ref<UDPServer> server;
	std::vector<Ref<PacketPeerUDP>> clients;

	void SetUp() override {
		server.instantiate();
		ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
		ASSERT_GT(server->get_local_port(), 0);
	}

	PacketPeerUDP *client(size_t p_index) {
		while (clients.size() <= p_index) {
			Ref<PacketPeerUDP> peer;
			peer.instantiate();
			EXPECT_EQ(peer->set_dest_address("127.0.0.1", server->get_local_port()), OK);
			clients.push_back(peer);
		}
		return clients[p_index].ptr();
	}

	void send_from(size_t p_index, uint8_t p_byte) {
		ASSERT_EQ(client(p_index)->put_packet(&p_byte, 1), OK);
		ASSERT_EQ(server->poll(), OK);
	}

	// The remote port of every pending peer, taking them all.
	std::vector<int> take_all() {
		std::vector<int> ports;
		while (server->is_connection_available()) {
			ports.push_back(server->take_connection()->get_packet_port());
		}
		return ports;
	}
};

uint8_t first_byte(PacketPeerUDP *p_peer) {
	const uint8_t *data = nullptr;
	int size = 0;
	return p_peer->get_packet(&data, size) == OK && size == 1 ? data[0] : 0;
}

TEST_F(UDPServerLoopback, NewRemotesBecomePendingPeersInArrivalOrder) {
	send_from(0, 1);
	send_from(1, 2);
	send_from(0, 3);
	ASSERT_TRUE(server->is_connection_available());
	Ref<PacketPeerUDP> first = server->take_connection();
	EXPECT_TRUE(first->is_bound()) << "it shares the server's socket";
	EXPECT_EQ(first->get_packet_port(), client(0)->get_local_port()) << "known before any get_packet";
	EXPECT_EQ(first->get_available_packet_count(), 2);
	EXPECT_EQ(first_byte(first.ptr()), 1);
	EXPECT_EQ(first_byte(first.ptr()), 3);
	EXPECT_EQ(take_all(), std::vector<int>{client(1)->get_local_port()});

	// A taken peer keeps receiving, and answers its remote.
	send_from(0, 4);
	EXPECT_FALSE(server->is_connection_available());
	EXPECT_EQ(first_byte(first.ptr()), 4);
	const uint8_t reply = 5;
	ASSERT_EQ(first->put_packet(&reply, 1), OK);
	EXPECT_EQ(first_byte(client(0)), 5);
	EXPECT_EQ(String(client(0)->get_packet_address()), String("127.0.0.1"));
}

TEST_F(UDPServerLoopback, PendingLimitDropsNewRemotesUntilThereIsRoom) {
	server->set_max_pending_connections(2);
	send_from(0, 1);
	send_from(1, 1);
	send_from(2, 1);
	Ref<PacketPeerUDP> taken = server->take_connection();
	send_from(2, 2);
	const std::vector<int> rest = take_all();
	ASSERT_EQ(rest.size(), 2u);
	EXPECT_EQ(rest[1], client(2)->get_local_port()) << "the dropped remote's next datagram made its peer";

	// Lowering the maximum destroys the newest pending peers; zero refuses new remotes.
	send_from(3, 1);
	send_from(4, 1);
	server->set_max_pending_connections(1);
	EXPECT_EQ(take_all(), std::vector<int>{client(3)->get_local_port()});
	server->set_max_pending_connections(0);
	send_from(5, 1);
	EXPECT_FALSE(server->is_connection_available());
	send_from(0, 9);
	EXPECT_EQ(first_byte(taken.ptr()), 1);
	EXPECT_EQ(first_byte(taken.ptr()), 9) << "active peers keep receiving";

	ErrorCapture capture;
	server->set_max_pending_connections(-1);
	EXPECT_EQ(server->get_max_pending_connections(), 0);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Max pending connections value must be a positive number (0 means refuse new connections)."});
}

TEST_F(UDPServerLoopback, ClosedPeerIsForgottenAndStopDetachesTakenPeers) {
	send_from(0, 1);
	Ref<PacketPeerUDP> taken = server->take_connection();
	taken->close();
	EXPECT_FALSE(taken->is_bound());
	EXPECT_TRUE(server->is_listening());
	send_from(0, 2);
	ASSERT_TRUE(server->is_connection_available()) << "the same remote gets a new pending peer";
	Ref<PacketPeerUDP> again = server->take_connection();
	EXPECT_EQ(first_byte(again.ptr()), 2);

	const int port = server->get_local_port();
	server->stop();
	EXPECT_FALSE(server->is_listening());
	EXPECT_EQ(again->get_available_packet_count(), -1) << "a stand-alone peer with an unopened socket";
	EXPECT_EQ(server->listen(uint16_t(port), IPAddress("127.0.0.1")), OK);
	{
		ErrorCapture capture;
		EXPECT_EQ(again->connect_to_host(IPAddress("127.0.0.1"), port), OK) << "no longer server-owned";
	}
}

TEST(UDPServer, RefusedListenAndUnlistenedState) {
	Ref<UDPServer> server;
	server.instantiate();
	EXPECT_FALSE(server->is_listening());
	EXPECT_FALSE(server->is_connection_available());
	EXPECT_EQ(server->poll(), ERR_UNCONFIGURED);
	EXPECT_TRUE(server->take_connection().is_null());
	{
		ErrorCapture capture;
		EXPECT_EQ(server->listen(0, IPAddress("localhost")), ERR_INVALID_PARAMETER);
	}
	ASSERT_EQ(server->listen(0), OK);
	ErrorCapture capture;
	EXPECT_EQ(server->listen(0), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"_sock->is_open()\" is true. Returning: ERR_ALREADY_IN_USE"});
}

TEST_F(UDPServerLoopback, ServerOwnedPeerRefusesConnecting) {
	send_from(0, 1);
	Ref<PacketPeerUDP> taken = server->take_connection();
	ErrorCapture capture;
	EXPECT_EQ(taken->connect_to_host(IPAddress("127.0.0.1"), 9), ERR_LOCKED);
	EXPECT_EQ(taken->join_multicast_group(IPAddress("239.1.2.3"), "lo"), ERR_LOCKED);
	EXPECT_EQ(capture.get_shown_errors().size(), 2u);
}

} // namespace test_udp_server_local
