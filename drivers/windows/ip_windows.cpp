#include "drivers/windows/ip_windows.h"

#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <cstring>

namespace ip_windows_local {

// The address of an internet socket address; other families give an invalid one.
IPAddress address_of(const sockaddr *p_addr) {
	IPAddress ip;
	if (p_addr->sa_family == AF_INET) {
		sockaddr_in addr;
		memcpy(&addr, p_addr, sizeof(addr));
		ip.set_ipv4(reinterpret_cast<const uint8_t *>(&addr.sin_addr.s_addr));
	} else if (p_addr->sa_family == AF_INET6) {
		sockaddr_in6 addr;
		memcpy(&addr, p_addr, sizeof(addr));
		ip.set_ipv6(reinterpret_cast<const uint8_t *>(&addr.sin6_addr.s6_addr));
	}
	return ip;
}

} // namespace ip_windows_local

IP *IPWindows::_create_windows() {
	return memnew(IPWindows);
}

void IPWindows::make_default() {
	set_create_func(_create_windows);
}

IPWindows::~IPWindows() {
	stop_resolver();
}

void IPWindows::_resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname,
										   Type p_type) const {
	ADDRINFOA hints;
	memset(&hints, 0, sizeof(hints));
	if (p_type == TYPE_IPV4) {
		hints.ai_family = AF_INET;
	} else if (p_type == TYPE_IPV6) {
		hints.ai_family = AF_INET6;
	} else {
		hints.ai_family = AF_UNSPEC;
		hints.ai_flags = AI_ADDRCONFIG;
	}
	ADDRINFOA *result = nullptr;
	if (getaddrinfo(p_hostname.utf8().get_data(), nullptr, &hints, &result) != 0) {
		print_verbose("getaddrinfo failed! Cannot resolve hostname.");
		return;
	}
	if (result == nullptr || result->ai_addr == nullptr) {
		print_verbose("Invalid response from getaddrinfo.");
		if (result) {
			freeaddrinfo(result);
		}
		return;
	}
	for (const ADDRINFOA *next = result; next; next = next->ai_next) {
		if (next->ai_addr == nullptr) {
			continue;
		}
		const IPAddress ip = ip_windows_local::address_of(next->ai_addr);
		if (ip.is_valid() && r_addresses.find(ip) < 0) {
			r_addresses.push_back(ip);
		}
	}
	freeaddrinfo(result);
}

void IPWindows::get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const {
	constexpr ULONG FLAGS =
			GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_FRIENDLY_NAME;
	ULONG buf_size = 1024;
	IP_ADAPTER_ADDRESSES *addrs = nullptr;
	while (true) {
		addrs = static_cast<IP_ADAPTER_ADDRESSES *>(Memory::alloc_static(buf_size));
		const ULONG err = GetAdaptersAddresses(AF_UNSPEC, FLAGS, nullptr, addrs, &buf_size);
		if (err == ERROR_SUCCESS) {
			break;
		}
		Memory::free_static(addrs);
		if (err == ERROR_BUFFER_OVERFLOW) {
			continue; // The size the call reported is in buf_size.
		}
		ERR_FAIL_MSG("Call to GetAdaptersAddresses failed with error " + itos(err) + ".");
	}
	for (const IP_ADAPTER_ADDRESSES *adapter = addrs; adapter; adapter = adapter->Next) {
		Interface_Info info;
		info.name = String(adapter->AdapterName);
		info.name_friendly = String::from_utf16(reinterpret_cast<const char16_t *>(adapter->FriendlyName));
		info.index = String::num_uint64(adapter->IfIndex);
		for (const IP_ADAPTER_UNICAST_ADDRESS *address = adapter->FirstUnicastAddress; address;
			 address = address->Next) {
			const int family = address->Address.lpSockaddr->sa_family;
			if (family == AF_INET || family == AF_INET6) {
				info.ip_addresses.push_back(ip_windows_local::address_of(address->Address.lpSockaddr));
			}
		}
		if (!info.ip_addresses.is_empty()) {
			r_interfaces->insert(info.name, info);
		}
	}
	Memory::free_static(addrs);
}
