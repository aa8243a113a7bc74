#include "drivers/unix/ip_unix.h"

#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace ip_unix_local {

// The address of an IPv4 or IPv6 socket address; other families give a cleared one.
IPAddress address_of(const sockaddr *p_addr) {
	IPAddress ip;
	if (p_addr->sa_family == AF_INET) {
		sockaddr_in addr;
		memcpy(&addr, p_addr, sizeof(addr));
		ip.set_ipv4(reinterpret_cast<const uint8_t *>(&addr.sin_addr.s_addr));
	} else if (p_addr->sa_family == AF_INET6) {
		sockaddr_in6 addr;
		memcpy(&addr, p_addr, sizeof(addr));
		ip.set_ipv6(addr.sin6_addr.s6_addr);
	}
	return ip;
}

} // namespace ip_unix_local

IP *IPUnix::_create_unix() {
	return memnew(IPUnix);
}

void IPUnix::make_default() {
	set_create_func(_create_unix);
}

IPUnix::~IPUnix() {
	stop_resolver();
}

void IPUnix::_resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const {
	addrinfo hints = {};
	hints.ai_socktype = SOCK_STREAM;
	if (p_type == TYPE_IPV4) {
		hints.ai_family = AF_INET;
	} else if (p_type == TYPE_IPV6) {
		hints.ai_family = AF_INET6;
	} else {
		hints.ai_family = AF_UNSPEC;
		hints.ai_flags = AI_ADDRCONFIG;
	}
	addrinfo *results = nullptr;
	if (getaddrinfo(p_hostname.utf8().get_data(), nullptr, &hints, &results) != 0 || results == nullptr) {
		print_verbose("getaddrinfo failed! Cannot resolve hostname.");
		return;
	}
	for (const addrinfo *entry = results; entry != nullptr; entry = entry->ai_next) {
		const IPAddress ip = ip_unix_local::address_of(entry->ai_addr);
		if (ip.is_valid() && r_addresses.find(ip) < 0) {
			r_addresses.push_back(ip);
		}
	}
	freeaddrinfo(results);
}

void IPUnix::get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const {
	ifaddrs *entries = nullptr;
	ERR_FAIL_COND_MSG(getifaddrs(&entries) != 0, "Call to getifaddrs failed.");
	for (const ifaddrs *entry = entries; entry != nullptr; entry = entry->ifa_next) {
		if (entry->ifa_addr == nullptr) {
			continue;
		}
		const IPAddress ip = ip_unix_local::address_of(entry->ifa_addr);
		if (!ip.is_valid()) {
			continue;
		}
		const String name = String::from_utf8(entry->ifa_name);
		Interface_Info *info = r_interfaces->getptr(name);
		if (info == nullptr) {
			Interface_Info fresh;
			fresh.name = name;
			fresh.name_friendly = name;
			fresh.index = String::num_uint64(if_nametoindex(entry->ifa_name));
			info = &r_interfaces->insert(name, fresh)->value;
		}
		info->ip_addresses.insert(0, ip);
	}
	freeifaddrs(entries);
}
