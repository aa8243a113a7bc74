#pragma once

// NetSocketUnix: NetSocket over POSIX sockets for this host. Internet sockets:
// IPv4 sockets carry IPv4 addresses; IPv6 sockets are dual-stack only when
// opened for IP::TYPE_ANY. Unix-domain sockets are streams named by a
// file-system path (no abstract names: a path must be non-empty, hold no zero
// byte and fit the system's address); a socket that bound a path removes the
// socket file when it closes, unless something else has replaced it. Sends
// never raise SIGPIPE.

#include "core/io/net_socket.h"

class NetSocketUnix : public NetSocket {
	ZVCLASS(NetSocketUnix, NetSocket);

	int sock = -1;
	Family family = Family::NONE;
	IP::Type ip_type = IP::TYPE_NONE;
	bool is_stream = false;
	// The socket file this socket bound, and its identity, to remove it at close.
	CharString bound_path;
	uint64_t bound_device = 0;
	uint64_t bound_inode = 0;

	static NetSocket *_create_func();
	// Whether the address fits the socket's IP type (the wildcard always does).
	bool can_use_ip(const IPAddress &p_ip) const;
	Error change_multicast_group(const IPAddress &p_multi_address, const String &p_if_name, bool p_add);
	Error open_unix(Type p_type);
	Error bind_unix(const CharString &p_path);
	Error connect_to_unix(const CharString &p_path);
	void remove_bound_file();

public:
	// Installs and removes the NetSocket factory.
	static void make_default();
	static void cleanup();

	Error open(Family p_family, Type p_type, IP::Type &r_ip_type) override;
	void close() override;
	Error bind(const SocketAddress &p_address) override;
	Error listen(int p_max_pending) override;
	Error connect_to_host(const SocketAddress &p_address) override;
	Error poll(PollType p_type, int p_timeout_ms) const override;
	Error recv(uint8_t *r_buffer, int p_length, int &r_read) override;
	Error recvfrom(uint8_t *r_buffer, int p_length, int &r_read, IPAddress &r_ip, uint16_t &r_port,
				   bool p_peek = false) override;
	Error send(const uint8_t *p_buffer, int p_length, int &r_sent) override;
	Error sendto(const uint8_t *p_buffer, int p_length, int &r_sent, const IPAddress &p_ip, uint16_t p_port) override;
	Ref<NetSocket> accept(SocketAddress &r_address) override;
	bool is_open() const override { return sock != -1; }
	int get_available_bytes() const override;
	Error get_socket_address(SocketAddress *r_address) const override;
	Error set_broadcasting_enabled(bool p_enabled) override;
	void set_blocking_enabled(bool p_enabled) override;
	void set_ipv6_only_enabled(bool p_enabled) override;
	void set_tcp_no_delay_enabled(bool p_enabled) override;
	void set_reuse_address_enabled(bool p_enabled) override;
	Error join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) override;
	Error leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) override;

	~NetSocketUnix() override;
};
