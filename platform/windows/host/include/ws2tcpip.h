#pragma once

// Name resolution of Windows sockets: getaddrinfo over the host's resolver,
// with the Windows records and flag values.

#include "winsock2.h"

#define AI_PASSIVE 0x00000001
#define AI_CANONNAME 0x00000002
#define AI_NUMERICHOST 0x00000004
#define AI_ADDRCONFIG 0x00000400

typedef struct addrinfo {
	int ai_flags;
	int ai_family;
	int ai_socktype;
	int ai_protocol;
	size_t ai_addrlen;
	char *ai_canonname;
	struct sockaddr *ai_addr;
	struct addrinfo *ai_next;
} ADDRINFOA, *PADDRINFOA;

// 0 on success, else a WSA error (also left for WSAGetLastError).
int getaddrinfo(const char *pNodeName, const char *pServiceName, const ADDRINFOA *pHints, PADDRINFOA *ppResult);
void freeaddrinfo(PADDRINFOA pAddrInfo);
