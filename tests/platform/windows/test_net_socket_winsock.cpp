#include "drivers/windows/net_socket_winsock.h"

#include "drivers/unix/net_socket_unix.h"
#include "platform/windows/host/winhost.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_net_socket_winsock_local {

// Windows sockets installed as the platform's sockets for one test, through
// the factory as the Windows OS object installs them.
class NetSocketWinSockTest : public testing::Test {
protected:
	void SetUp() override {
		NetSocketUnix::cleanup();
		NetSocketWinSock::make_default();
	}
	void TearDown() override {
		NetSocketWinSock::cleanup();
		NetSocketUnix::make_default();
	}

	static Ref<NetSocket> open_socket(NetSocket::Type p_type, IP::Type p_ip_type) {
		Ref<NetSocket> socket = NetSocket::create();
		IP::Type ip_type = p_ip_type;
		if (socket->open(NetSocket::Family::INET, p_type, ip_type) != OK) {
			return Ref<NetSocket>();
		}
		return socket;
	}

	// A socket bound to a free loopback port of the type's family.
	static Ref<NetSocket> bound_socket(NetSocket::Type p_type, IP::Type p_ip_type, uint16_t &r_port) {
		Ref<NetSocket> socket = open_socket(p_type, p_ip_type);
		if (socket.is_null() ||
			socket->bind(SocketAddress(IPAddress(p_ip_type == IP::TYPE_IPV6 ? "::1" : "127.0.0.1"), 0)) != OK) {
			return Ref<NetSocket>();
		}
		SocketAddress address;
		socket->get_socket_address(&address);
		r_port = address.port;
		return socket;
	}

	static bool has_ipv6() {
		Ref<NetSocket> socket = NetSocket::create();
		IP::Type type = IP::TYPE_IPV6;
		ErrorCapture quiet;
		return socket->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, type) == OK &&
			   socket->bind(SocketAddress(IPAddress("::1"), 0)) == OK;
	}
};

// Connects a non-blocking client to a listener and answers the accepted peer.
Ref<NetSocket> connect_pair(const Ref<NetSocket> &p_listener, const Ref<NetSocket> &p_client, const IPAddress &p_ip,
							uint16_t p_port) {
	p_client->set_blocking_enabled(false);
	Error first = p_client->connect_to_host(SocketAddress(p_ip, p_port));
	EXPECT_TRUE(first == OK || first == ERR_BUSY);
	EXPECT_EQ(p_client->poll(NetSocket::POLL_TYPE_OUT, 5000), OK);
	// Once connected, a second connect says so.
	EXPECT_EQ(p_client->connect_to_host(SocketAddress(p_ip, p_port)), OK);
	EXPECT_EQ(p_listener->poll(NetSocket::POLL_TYPE_IN, 5000), OK);
	SocketAddress peer;
	Ref<NetSocket> accepted = p_listener->accept(peer);
	EXPECT_TRUE(accepted.is_valid());
	EXPECT_TRUE(peer.ip.is_valid());
	return accepted;
}

TEST_F(NetSocketWinSockTest, StreamsCarryDataBothWaysOnLoopback) {
	struct Case {
		IP::Type listener_type;
		IP::Type client_type;
		const char *address;
	};
	const Case cases[] = {
			{IP::TYPE_IPV4, IP::TYPE_IPV4, "127.0.0.1"},
			{IP::TYPE_ANY, IP::TYPE_IPV4, "127.0.0.1"}, // A dual-stack listener takes IPv4 clients.
			{IP::TYPE_IPV6, IP::TYPE_IPV6, "::1"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.address);
		if (c.listener_type != IP::TYPE_IPV4 && !has_ipv6()) {
			continue;
		}
		Ref<NetSocket> listener = open_socket(NetSocket::TYPE_TCP, c.listener_type);
		ASSERT_TRUE(listener.is_valid());
		ASSERT_EQ(listener->bind(SocketAddress(IPAddress("*"), 0)), OK);
		ASSERT_EQ(listener->listen(4), OK);
		SocketAddress local;
		ASSERT_EQ(listener->get_socket_address(&local), OK);
		ASSERT_NE(local.port, 0);

		Ref<NetSocket> client = open_socket(NetSocket::TYPE_TCP, c.client_type);
		client->set_tcp_no_delay_enabled(true);
		Ref<NetSocket> server = connect_pair(listener, client, IPAddress(c.address), local.port);
		ASSERT_TRUE(server.is_valid());

		const uint8_t hello[] = "hello";
		int sent = 0;
		ASSERT_EQ(client->send(hello, 5, sent), OK);
		EXPECT_EQ(sent, 5);
		ASSERT_EQ(server->poll(NetSocket::POLL_TYPE_IN, 5000), OK);
		EXPECT_EQ(server->get_available_bytes(), 5);
		uint8_t buffer[16] = {};
		int read = 0;
		ASSERT_EQ(server->recv(buffer, sizeof(buffer), read), OK);
		EXPECT_EQ(read, 5);
		EXPECT_EQ(memcmp(buffer, hello, 5), 0);

		// The accepted socket does not block: nothing waiting is ERR_BUSY.
		EXPECT_EQ(server->recv(buffer, sizeof(buffer), read), ERR_BUSY);
		// A peer that closed reads as zero bytes.
		client->close();
		ASSERT_EQ(server->poll(NetSocket::POLL_TYPE_IN, 5000), OK);
		ASSERT_EQ(server->recv(buffer, sizeof(buffer), read), OK);
		EXPECT_EQ(read, 0);
	}
}

TEST_F(NetSocketWinSockTest, PollingAndRefusedConnections) {
	uint16_t port = 0;
	Ref<NetSocket> listener = bound_socket(NetSocket::TYPE_TCP, IP::TYPE_IPV4, port);
	ASSERT_TRUE(listener.is_valid());
	ASSERT_EQ(listener->listen(1), OK);
	// Nothing is waiting: a zero time-out answers at once.
	EXPECT_EQ(listener->poll(NetSocket::POLL_TYPE_IN, 0), ERR_BUSY);

	// A port nobody listens on: the connect fails while the caller polls, in
	// the exception set as on Windows, and the next connect closes the socket.
	uint16_t closed_port = 0;
	bound_socket(NetSocket::TYPE_TCP, IP::TYPE_IPV4, closed_port); // Closed again at once.
	Ref<NetSocket> client = open_socket(NetSocket::TYPE_TCP, IP::TYPE_IPV4);
	client->set_blocking_enabled(false);
	const SocketAddress nowhere(IPAddress("127.0.0.1"), closed_port);
	Error first = client->connect_to_host(nowhere);
	if (first == ERR_BUSY) {
		EXPECT_EQ(client->poll(NetSocket::POLL_TYPE_OUT, 5000), FAILED);
		EXPECT_EQ(client->connect_to_host(nowhere), FAILED);
	} else {
		EXPECT_EQ(first, FAILED);
	}
	EXPECT_FALSE(client->is_open());

	ErrorCapture capture;
	SocketAddress unused;
	EXPECT_TRUE(client->accept(unused).is_null());
	EXPECT_EQ(client->poll(NetSocket::POLL_TYPE_IN, 0), ERR_UNCONFIGURED);
	EXPECT_EQ(client->get_available_bytes(), -1);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"!is_open()\" is true. Returning: out");
	EXPECT_EQ(errors[2].error, "Condition \"!is_open()\" is true. Returning: -1");
}

TEST_F(NetSocketWinSockTest, DatagramsPeekTruncateAndTravelDualStack) {
	uint16_t port = 0;
	Ref<NetSocket> receiver = bound_socket(NetSocket::TYPE_UDP, IP::TYPE_IPV4, port);
	ASSERT_TRUE(receiver.is_valid());
	receiver->set_blocking_enabled(false);
	const bool dual = has_ipv6();
	Ref<NetSocket> sender = open_socket(NetSocket::TYPE_UDP, dual ? IP::TYPE_ANY : IP::TYPE_IPV4);
	const uint8_t payload[] = "0123456789";
	int sent = 0;
	// From a dual-stack socket the IPv4 destination travels as a mapped address.
	ASSERT_EQ(sender->sendto(payload, 10, sent, IPAddress("127.0.0.1"), port), OK);
	ASSERT_EQ(sender->sendto(payload, 10, sent, IPAddress("127.0.0.1"), port), OK);
	ASSERT_EQ(receiver->poll(NetSocket::POLL_TYPE_IN, 5000), OK);

	uint8_t buffer[16] = {};
	int read = 0;
	IPAddress from;
	uint16_t from_port = 0;
	ASSERT_EQ(receiver->recvfrom(buffer, sizeof(buffer), read, from, from_port, true), OK);
	EXPECT_EQ(read, 10);
	EXPECT_EQ(String(from), "127.0.0.1");
	EXPECT_NE(from_port, 0);
	// The peeked datagram is still there; the same one, too long for the buffer, is consumed.
	EXPECT_EQ(receiver->recvfrom(buffer, 4, read, from, from_port), ERR_OUT_OF_MEMORY);
	ASSERT_EQ(receiver->recvfrom(buffer, sizeof(buffer), read, from, from_port), OK);
	EXPECT_EQ(read, 10);
	EXPECT_EQ(receiver->recvfrom(buffer, sizeof(buffer), read, from, from_port), ERR_BUSY);

	// A datagram refused by the peer's host leaves the socket working.
	uint16_t closed_port = 0;
	bound_socket(NetSocket::TYPE_UDP, IP::TYPE_IPV4, closed_port); // Closed again at once.
	EXPECT_EQ(receiver->sendto(payload, 10, sent, IPAddress("127.0.0.1"), closed_port), OK);
	EXPECT_EQ(sender->sendto(payload, 3, sent, IPAddress("127.0.0.1"), port), OK);
	ASSERT_EQ(receiver->poll(NetSocket::POLL_TYPE_IN, 5000), OK);
	EXPECT_EQ(receiver->recvfrom(buffer, sizeof(buffer), read, from, from_port), OK);
	EXPECT_EQ(read, 3);
}

TEST_F(NetSocketWinSockTest, AddressesOfTheWrongFamilyAreRefused) {
	if (!has_ipv6()) {
		GTEST_SKIP() << "no IPv6 on this machine";
	}
	Ref<NetSocket> v6 = open_socket(NetSocket::TYPE_UDP, IP::TYPE_IPV6);
	Ref<NetSocket> v4 = open_socket(NetSocket::TYPE_UDP, IP::TYPE_IPV4);
	const uint8_t payload[] = "x";
	int sent = 0;
	ErrorCapture capture;
	EXPECT_NE(v6->sendto(payload, 1, sent, IPAddress("127.0.0.1"), 9), OK);
	EXPECT_NE(v4->sendto(payload, 1, sent, IPAddress("::1"), 9), OK);
	EXPECT_EQ(v6->set_broadcasting_enabled(true), ERR_UNAVAILABLE);
	v4->set_ipv6_only_enabled(true);
	v6->set_reuse_address_enabled(true);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"!p_ip.is_wildcard() && p_ip_type == IP::TYPE_IPV6 && p_ip.is_ipv4()\" is "
							   "true. Returning: 0");
	EXPECT_EQ(errors[1].error, "Condition \"!p_ip.is_wildcard() && !p_ip.is_ipv4()\" is true. Returning: 0");
	EXPECT_EQ(errors[2].error, "Condition \"_ip_type == IP::TYPE_IPV4\" is true.");
}

TEST_F(NetSocketWinSockTest, OpeningFallsBackToIPv4AndReportsFailure) {
	Ref<NetSocket> socket = NetSocket::create();
	IP::Type type = IP::TYPE_ANY;
	winhost::fail_next("socket", 0);
	ASSERT_EQ(socket->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, type), OK);
	EXPECT_EQ(type, IP::TYPE_IPV4);
	ErrorCapture capture;
	EXPECT_EQ(socket->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, type), ERR_ALREADY_IN_USE);
	socket->close();
	winhost::fail_next("socket", 0);
	type = IP::TYPE_IPV4;
	EXPECT_EQ(socket->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, type), FAILED);
	EXPECT_EQ(socket->open(NetSocket::Family::UNIX, NetSocket::TYPE_TCP, type), ERR_UNAVAILABLE);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"is_open()\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(errors[1].error, "Condition \"_sock == (SOCKET)(~0)\" is true. Returning: FAILED");
	EXPECT_EQ(errors[2].error, "Condition \"p_family != Family::INET\" is true. Returning: ERR_UNAVAILABLE");
}

// The same requests made of the Windows sockets and of the host's: the two
// platforms accept and refuse the same things.
TEST_F(NetSocketWinSockTest, AcceptsAndRefusesWhatTheHostSocketsDo) {
	const bool ipv6 = has_ipv6();
	struct Case {
		const char *name;
		NetSocket::Type type;
		IP::Type ip_type;
		bool needs_ipv6;
		Error (*request)(NetSocket &p_socket);
	};
	const Case cases[] = {
			{"bind IPv4 socket to IPv6", NetSocket::TYPE_UDP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.bind(SocketAddress(IPAddress("::1"), 0)); }},
			{"bind IPv6 socket to IPv4", NetSocket::TYPE_UDP, IP::TYPE_IPV6, true,
			 [](NetSocket &s) { return s.bind(SocketAddress(IPAddress("127.0.0.1"), 0)); }},
			{"bind dual stack to IPv4", NetSocket::TYPE_UDP, IP::TYPE_ANY, true,
			 [](NetSocket &s) { return s.bind(SocketAddress(IPAddress("127.0.0.1"), 0)); }},
			{"bind to an invalid address", NetSocket::TYPE_TCP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.bind(SocketAddress(IPAddress(), 0)); }},
			{"connect to an invalid address", NetSocket::TYPE_TCP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.connect_to_host(SocketAddress(IPAddress(), 80)); }},
			{"broadcast on IPv4", NetSocket::TYPE_UDP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.set_broadcasting_enabled(true); }},
			{"broadcast off on IPv6", NetSocket::TYPE_UDP, IP::TYPE_IPV6, true,
			 [](NetSocket &s) { return s.set_broadcasting_enabled(false); }},
			{"broadcast on IPv6", NetSocket::TYPE_UDP, IP::TYPE_IPV6, true,
			 [](NetSocket &s) { return s.set_broadcasting_enabled(true); }},
			{"IPv4 group on an unknown interface", NetSocket::TYPE_UDP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.join_multicast_group(IPAddress("239.1.2.3"), "zv-no-such-if"); }},
			{"IPv6 group on an unknown interface", NetSocket::TYPE_UDP, IP::TYPE_IPV6, true,
			 [](NetSocket &s) { return s.join_multicast_group(IPAddress("ff02::1:3"), "zv-no-such-if"); }},
			{"IPv4 group on an IPv6 socket", NetSocket::TYPE_UDP, IP::TYPE_IPV6, true,
			 [](NetSocket &s) { return s.join_multicast_group(IPAddress("239.1.2.3"), "lo"); }},
			{"wildcard group", NetSocket::TYPE_UDP, IP::TYPE_IPV4, false,
			 [](NetSocket &s) { return s.join_multicast_group(IPAddress("*"), "lo"); }},
	};
	for (const Case &c : cases) {
		if (c.needs_ipv6 && !ipv6) {
			continue;
		}
		ErrorCapture quiet;
		Ref<NetSocketUnix> host = memnew(NetSocketUnix);
		Ref<NetSocketWinSock> windows = memnew(NetSocketWinSock);
		IP::Type host_type = c.ip_type;
		IP::Type windows_type = c.ip_type;
		ASSERT_EQ(host->open(NetSocket::Family::INET, c.type, host_type), OK) << c.name;
		ASSERT_EQ(windows->open(NetSocket::Family::INET, c.type, windows_type), OK) << c.name;
		EXPECT_EQ(c.request(*windows.ptr()) == OK, c.request(*host.ptr()) == OK) << c.name;
	}
}

} // namespace test_net_socket_winsock_local
