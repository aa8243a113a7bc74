#pragma once

// IPWindows: the platform half of IP on Windows: host names resolved through
// getaddrinfo, and the local interfaces with their unicast addresses from the
// adapter list. Interfaces are keyed by adapter name, the name the socket
// layer's multicast operations look up. Keeps no state of its own, so the
// resolver thread and callers may use it at once.

#include "core/io/ip.h"

class IPWindows : public IP {
	ZVCLASS(IPWindows, IP);

	static IP *_create_windows();

public:
	void _resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname,
									Type p_type) const override;
	void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const override;

	// Installs the factory IP::create uses.
	static void make_default();

	~IPWindows() override;
};
