#pragma once

// IPUnix: the host half of IP over the system resolver (getaddrinfo) and the
// interface list (getifaddrs). An interface's friendly name is its system name.

#include "core/io/ip.h"

class IPUnix : public IP {
	ZVCLASS(IPUnix, IP);

	static IP *_create_unix();

public:
	void _resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname,
									Type p_type) const override;
	void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const override;

	// Installs the factory IP::create uses.
	static void make_default();

	~IPUnix() override;
};
