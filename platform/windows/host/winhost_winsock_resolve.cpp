// Name resolution and the adapter list of Windows sockets over the host's
// resolver and interface list. Resolved records and the adapter list are each
// one block holding every record, address and name.

#include "platform/windows/host/winhost.h"
#include "platform/windows/host/winhost_winsock_posix.h"

#include <iphlpapi.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <cstring>

namespace winhost_winsock_resolve_local {

constexpr size_t ALIGN = 8;

size_t aligned(size_t p_size) {
	return (p_size + ALIGN - 1) & ~(ALIGN - 1);
}

} // namespace winhost_winsock_resolve_local

int getaddrinfo(const char *pNodeName, const char *pServiceName, const ADDRINFOA *pHints, PADDRINFOA *ppResult) {
	using namespace winhost_winsock_resolve_local;
	*ppResult = nullptr;
	if (!pNodeName || pServiceName) {
		SetLastError(WSAEINVAL);
		return WSAEINVAL; // Services are not looked up here.
	}
	std::vector<std::vector<uint8_t>> addresses;
	const int family = pHints ? pHints->ai_family : AF_UNSPEC;
	const bool configured_only = pHints && (pHints->ai_flags & AI_ADDRCONFIG);
	const int error = winhost_posix::resolve(pNodeName, family, configured_only, addresses);
	if (error != 0) {
		SetLastError(DWORD(error));
		return error;
	}
	ADDRINFOA *previous = nullptr;
	for (const std::vector<uint8_t> &address : addresses) {
		// One block per record: the record, then its address.
		uint8_t *block = static_cast<uint8_t *>(calloc(1, aligned(sizeof(ADDRINFOA)) + sizeof(sockaddr_storage)));
		ADDRINFOA *record = reinterpret_cast<ADDRINFOA *>(block);
		record->ai_addr = reinterpret_cast<sockaddr *>(block + aligned(sizeof(ADDRINFOA)));
		memcpy(record->ai_addr, address.data(), address.size());
		record->ai_addrlen = address.size();
		record->ai_family = record->ai_addr->sa_family;
		record->ai_socktype = pHints ? pHints->ai_socktype : 0;
		(previous ? previous->ai_next : *ppResult) = record;
		previous = record;
	}
	return 0;
}

void freeaddrinfo(PADDRINFOA pAddrInfo) {
	while (pAddrInfo) {
		ADDRINFOA *next = pAddrInfo->ai_next;
		free(pAddrInfo);
		pAddrInfo = next;
	}
}

ULONG GetAdaptersAddresses(ULONG Family, ULONG Flags, void *, PIP_ADAPTER_ADDRESSES AdapterAddresses,
						   ULONG *SizePointer) {
	using namespace winhost_winsock_resolve_local;
	std::vector<winhost_posix::Interface> interfaces = winhost_posix::list_interfaces();
	// Drops the addresses of other families than the one asked for.
	for (winhost_posix::Interface &entry : interfaces) {
		std::vector<std::vector<uint8_t>> kept;
		for (std::vector<uint8_t> &address : entry.addresses) {
			uint16_t family = 0;
			memcpy(&family, address.data(), 2);
			if (Family == AF_UNSPEC || family == Family) {
				kept.push_back(std::move(address));
			}
		}
		entry.addresses = std::move(kept);
	}
	const bool friendly = !(Flags & GAA_FLAG_SKIP_FRIENDLY_NAME);
	size_t needed = 0;
	for (const winhost_posix::Interface &entry : interfaces) {
		needed += aligned(sizeof(IP_ADAPTER_ADDRESSES)) + aligned(entry.name.size() + 1) +
				  aligned((friendly ? entry.name.size() + 1 : 1) * sizeof(WCHAR));
		needed += entry.addresses.size() *
				  (aligned(sizeof(IP_ADAPTER_UNICAST_ADDRESS)) + aligned(sizeof(sockaddr_storage)));
	}
	DWORD injected = 0;
	if (winhost::injected_failure("GetAdaptersAddresses")) {
		injected = GetLastError();
		if (injected != ERROR_BUFFER_OVERFLOW) {
			return injected;
		}
	}
	if (interfaces.empty()) {
		return ERROR_NO_DATA;
	}
	if (injected == ERROR_BUFFER_OVERFLOW || !AdapterAddresses || *SizePointer < needed) {
		*SizePointer = ULONG(needed);
		return ERROR_BUFFER_OVERFLOW;
	}
	memset(AdapterAddresses, 0, needed);
	uint8_t *cursor = reinterpret_cast<uint8_t *>(AdapterAddresses);
	IP_ADAPTER_ADDRESSES *previous = nullptr;
	for (const winhost_posix::Interface &entry : interfaces) {
		IP_ADAPTER_ADDRESSES *adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(cursor);
		cursor += aligned(sizeof(IP_ADAPTER_ADDRESSES));
		adapter->Length = sizeof(IP_ADAPTER_ADDRESSES);
		adapter->IfIndex = entry.index;
		adapter->AdapterName = reinterpret_cast<CHAR *>(cursor);
		memcpy(adapter->AdapterName, entry.name.c_str(), entry.name.size() + 1);
		cursor += aligned(entry.name.size() + 1);
		adapter->FriendlyName = reinterpret_cast<WCHAR *>(cursor);
		const std::u16string friendly_name = friendly ? winhost::widen(entry.name) : std::u16string();
		memcpy(adapter->FriendlyName, friendly_name.c_str(), (friendly_name.size() + 1) * sizeof(WCHAR));
		cursor += aligned((friendly ? entry.name.size() + 1 : 1) * sizeof(WCHAR));
		IP_ADAPTER_UNICAST_ADDRESS *previous_address = nullptr;
		for (const std::vector<uint8_t> &address : entry.addresses) {
			IP_ADAPTER_UNICAST_ADDRESS *unicast = reinterpret_cast<IP_ADAPTER_UNICAST_ADDRESS *>(cursor);
			cursor += aligned(sizeof(IP_ADAPTER_UNICAST_ADDRESS));
			unicast->Length = sizeof(IP_ADAPTER_UNICAST_ADDRESS);
			unicast->Address.lpSockaddr = reinterpret_cast<sockaddr *>(cursor);
			unicast->Address.iSockaddrLength = int(address.size());
			memcpy(cursor, address.data(), address.size());
			cursor += aligned(sizeof(sockaddr_storage));
			(previous_address ? previous_address->Next : adapter->FirstUnicastAddress) = unicast;
			previous_address = unicast;
		}
		if (previous) {
			previous->Next = adapter;
		}
		previous = adapter;
	}
	return ERROR_SUCCESS;
}
