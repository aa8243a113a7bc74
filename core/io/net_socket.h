#pragma once

// NetSocket: the platform socket, the only way engine code reaches the
// operating system's sockets. The platform layer installs the factory during
// its start-up and removes it at clean-up; create() hands out new, unopened
// sockets. Sockets are used by one thread at a time.
//
// Results: OK; ERR_BUSY when a non-blocking operation cannot proceed now (no
// data waiting, a send that would block, a connect still in progress);
// ERR_OUT_OF_MEMORY when a datagram does not fit or buffers ran out; FAILED
// for other system errors; ERR_UNCONFIGURED for a socket that is not open.

#include "core/error/error_list.h"
#include "core/io/ip.h"
#include "core/io/ip_address.h"
#include "core/object/ref_counted.h"

// The address of a socket: an internet address and port, or a Unix-domain path.
struct SocketAddress {
	enum class Family {
		NONE,
		INET,
		UNIX,
	};

	Family family = Family::NONE;
	// The Unix-domain path in UTF-8; empty for the internet family.
	CharString path;
	IPAddress ip;
	uint16_t port = 0;

	SocketAddress() = default;
	SocketAddress(const IPAddress &p_ip, uint16_t p_port) : family(Family::INET), ip(p_ip), port(p_port) {}
	explicit SocketAddress(const CharString &p_path) : family(Family::UNIX), path(p_path) {}
};

class NetSocket : public RefCounted {
	ZVCLASS(NetSocket, RefCounted);

	static NetSocket *(*_create)();

public:
	using Family = SocketAddress::Family;

	enum PollType {
		POLL_TYPE_IN,
		POLL_TYPE_OUT,
		POLL_TYPE_IN_OUT,
	};

	enum Type {
		TYPE_NONE,
		TYPE_TCP,
		TYPE_UDP,
	};

	// A new, unopened socket of the platform, or an empty reference (reported)
	// when the platform installed no factory.
	static Ref<NetSocket> create();
	static void set_create_func(NetSocket *(*p_create)()) { _create = p_create; }
	static bool has_create_func() { return _create != nullptr; }

	// Opens a socket of the family and type. For the internet family the IP type
	// chooses IPv4, IPv6, or a dual-stack IPv6 socket for TYPE_ANY; it is changed
	// to TYPE_IPV4 when a dual-stack socket cannot be made.
	virtual Error open(Family p_family, Type p_type, IP::Type &r_ip_type) = 0;
	virtual void close() = 0;
	virtual Error bind(const SocketAddress &p_address) = 0;
	virtual Error listen(int p_max_pending) = 0;
	// OK when connected, ERR_BUSY while a non-blocking connect is in progress;
	// calling it again reports the progress.
	virtual Error connect_to_host(const SocketAddress &p_address) = 0;
	// Waits up to p_timeout_ms (negative: no limit) for readiness: OK when
	// ready, ERR_BUSY when not ready in time.
	virtual Error poll(PollType p_type, int p_timeout_ms) const = 0;
	// OK with 0 bytes when a stream's peer closed.
	virtual Error recv(uint8_t *r_buffer, int p_length, int &r_read) = 0;
	virtual Error recvfrom(uint8_t *r_buffer, int p_length, int &r_read, IPAddress &r_ip, uint16_t &r_port,
						   bool p_peek = false) = 0;
	virtual Error send(const uint8_t *p_buffer, int p_length, int &r_sent) = 0;
	virtual Error sendto(const uint8_t *p_buffer, int p_length, int &r_sent, const IPAddress &p_ip,
						 uint16_t p_port) = 0;
	// The next waiting connection, non-blocking, with the peer's address in r_address.
	virtual Ref<NetSocket> accept(SocketAddress &r_address) = 0;
	virtual bool is_open() const = 0;
	virtual int get_available_bytes() const = 0;
	virtual Error get_socket_address(SocketAddress *r_address) const = 0;
	virtual Error set_broadcasting_enabled(bool p_enabled) = 0;
	virtual void set_blocking_enabled(bool p_enabled) = 0;
	virtual void set_ipv6_only_enabled(bool p_enabled) = 0;
	virtual void set_tcp_no_delay_enabled(bool p_enabled) = 0;
	virtual void set_reuse_address_enabled(bool p_enabled) = 0;
	virtual Error join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) = 0;
	virtual Error leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) = 0;
};
