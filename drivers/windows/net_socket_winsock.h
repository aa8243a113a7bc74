#pragma once

// NetSocketWinSock: NetSocket over Windows sockets, internet family only.
// IPv4 sockets carry IPv4 addresses; IPv6 sockets are dual-stack only when
// opened for IP::TYPE_ANY, and then send to IPv4 peers as mapped addresses.
// Would-block and time-outs answer ERR_BUSY. `bind`, `listen` and a failed
// `connect_to_host` close the socket. Failures of the network itself are
// described only on verbose output, since non-blocking sockets fail routinely.
//
// WinSock is started by `make_default` before any socket exists and stopped by
// `cleanup`; a socket is used by one thread at a time.

#include "core/io/net_socket.h"

#include <cstdint>

class NetSocketWinSock : public NetSocket {
	ZVCLASS(NetSocketWinSock, NetSocket);

	// A Windows SOCKET; all bits set when closed.
	uint64_t _sock = ~uint64_t(0);
	IP::Type _ip_type = IP::TYPE_NONE;
	bool _is_stream = false;

	static NetSocket *_create_func();
	// Whether the address fits the socket: a bind also takes the wildcard.
	bool _can_use_ip(const IPAddress &p_ip, bool p_for_bind) const;
	Error _change_multicast_group(const IPAddress &p_ip, const String &p_if_name, bool p_add);

public:
	// Starts WinSock and installs the factory; `cleanup` stops and removes them.
	static void make_default();
	static void cleanup();

	Error open(Family p_family, Type p_type, IP::Type &r_ip_type) override;
	void close() override;
	Error bind(const SocketAddress &p_addr) override;
	Error listen(int p_max_pending) override;
	Error connect_to_host(const SocketAddress &p_addr) override;
	Error poll(PollType p_type, int p_timeout) const override;
	Error recv(uint8_t *p_buffer, int p_len, int &r_read) override;
	Error recvfrom(uint8_t *p_buffer, int p_len, int &r_read, IPAddress &r_ip, uint16_t &r_port,
				   bool p_peek = false) override;
	Error send(const uint8_t *p_buffer, int p_len, int &r_sent) override;
	Error sendto(const uint8_t *p_buffer, int p_len, int &r_sent, const IPAddress &p_ip, uint16_t p_port) override;
	Ref<NetSocket> accept(SocketAddress &r_addr) override;
	bool is_open() const override;
	int get_available_bytes() const override;
	Error get_socket_address(SocketAddress *r_addr) const override;
	Error set_broadcasting_enabled(bool p_enabled) override;
	void set_blocking_enabled(bool p_enabled) override;
	void set_ipv6_only_enabled(bool p_enabled) override;
	void set_tcp_no_delay_enabled(bool p_enabled) override;
	void set_reuse_address_enabled(bool p_enabled) override;
	Error join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) override;
	Error leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) override;

	~NetSocketWinSock() override;
};
