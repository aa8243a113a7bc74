#pragma once

// The machine's network adapters and their unicast addresses. On this host an
// adapter is a network interface; its AdapterName is the interface's name
// (Windows gives a GUID) and its index the interface index. The records are
// laid out inside the caller's buffer, as Windows does; only their leading
// fields, up to the friendly name, are provided.

#include "winsock2.h"

#define GAA_FLAG_SKIP_UNICAST 0x0001
#define GAA_FLAG_SKIP_ANYCAST 0x0002
#define GAA_FLAG_SKIP_MULTICAST 0x0004
#define GAA_FLAG_SKIP_DNS_SERVER 0x0008
#define GAA_FLAG_SKIP_FRIENDLY_NAME 0x0020

typedef struct _SOCKET_ADDRESS {
	sockaddr *lpSockaddr;
	int iSockaddrLength;
} SOCKET_ADDRESS;

typedef struct _IP_ADAPTER_UNICAST_ADDRESS {
	union {
		ULONGLONG Alignment;
		struct {
			ULONG Length;
			DWORD Flags;
		};
	};
	struct _IP_ADAPTER_UNICAST_ADDRESS *Next;
	SOCKET_ADDRESS Address;
} IP_ADAPTER_UNICAST_ADDRESS, *PIP_ADAPTER_UNICAST_ADDRESS;

typedef struct _IP_ADAPTER_ADDRESSES {
	union {
		ULONGLONG Alignment;
		struct {
			ULONG Length;
			DWORD IfIndex;
		};
	};
	struct _IP_ADAPTER_ADDRESSES *Next;
	CHAR *AdapterName;
	PIP_ADAPTER_UNICAST_ADDRESS FirstUnicastAddress;
	void *FirstAnycastAddress;
	void *FirstMulticastAddress;
	void *FirstDnsServerAddress;
	WCHAR *DnsSuffix;
	WCHAR *Description;
	WCHAR *FriendlyName;
} IP_ADAPTER_ADDRESSES, *PIP_ADAPTER_ADDRESSES;

// ERROR_SUCCESS, or ERROR_BUFFER_OVERFLOW with the size needed in *SizePointer.
ULONG GetAdaptersAddresses(ULONG Family, ULONG Flags, void *Reserved, PIP_ADAPTER_ADDRESSES AdapterAddresses,
						   ULONG *SizePointer);
