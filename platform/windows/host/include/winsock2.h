#pragma once

// Windows sockets (ws2_32) as the host layer provides them: the Windows
// constants, records and functions, emulated over the host's sockets. A SOCKET
// is a handle of the layer, not a host descriptor. Every failure leaves its
// WSAE error for WSAGetLastError; nothing works before WSAStartup. `select`
// takes Windows sets (a count and an array of sockets, nfds ignored) and puts a
// socket whose non-blocking connect failed into the exception set, as Windows
// does. A datagram longer than the buffer fails with WSAEMSGSIZE; it is
// consumed unless peeked.
//
// The host's C library declares `fd_set` and `timeval` through its standard
// headers; `fd_set` here names the Windows set instead, and `timeval` is the
// host's record with the same two fields.

#include "guiddef.h"

#include <sys/select.h>
#include <sys/types.h>

typedef ULONG_PTR SOCKET;
typedef uint16_t ADDRESS_FAMILY;
typedef unsigned char UCHAR;
typedef uint16_t USHORT;

#define INVALID_SOCKET (SOCKET)(~0)
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define IPPROTO_IPV6 41
#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_BROADCAST 0x0020
#define SO_ERROR 0x1007
#define TCP_NODELAY 0x0001
#define IP_ADD_MEMBERSHIP 12
#define IP_DROP_MEMBERSHIP 13
#define IPV6_ADD_MEMBERSHIP 12
#define IPV6_DROP_MEMBERSHIP 13
#define IPV6_V6ONLY 27
#define MSG_PEEK 0x2
#define FIONBIO ((long)0x8004667EL)
#define FIONREAD ((long)0x4004667FL)
#define SIO_UDP_CONNRESET 0x9800000C
#define SIO_UDP_NETRESET 0x9800000F

#define WSABASEERR 10000
#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTOTYPE 10041L
#define WSAENOPROTOOPT 10042L
#define WSAEPROTONOSUPPORT 10043L
#define WSAEOPNOTSUPP 10045L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENETRESET 10052L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAEHOSTUNREACH 10065L
#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAHOST_NOT_FOUND 11001L
#define WSANO_DATA 11004L

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
	WORD wVersion;
	WORD wHighVersion;
	unsigned short iMaxSockets;
	unsigned short iMaxUdpDg;
	char *lpVendorInfo;
	char szDescription[WSADESCRIPTION_LEN + 1];
	char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

typedef struct in_addr {
	union {
		struct {
			UCHAR s_b1, s_b2, s_b3, s_b4;
		} S_un_b;
		ULONG S_addr;
	} S_un;
} IN_ADDR;
#define s_addr S_un.S_addr

typedef struct in6_addr {
	union {
		UCHAR Byte[16];
		USHORT Word[8];
	} u;
} IN6_ADDR;
#define s6_addr u.Byte

struct sockaddr {
	ADDRESS_FAMILY sa_family;
	CHAR sa_data[14];
};
typedef struct sockaddr SOCKADDR;

typedef struct sockaddr_in {
	ADDRESS_FAMILY sin_family;
	USHORT sin_port;
	IN_ADDR sin_addr;
	CHAR sin_zero[8];
} SOCKADDR_IN;

typedef struct sockaddr_in6 {
	ADDRESS_FAMILY sin6_family;
	USHORT sin6_port;
	ULONG sin6_flowinfo;
	IN6_ADDR sin6_addr;
	ULONG sin6_scope_id;
} SOCKADDR_IN6;

typedef struct sockaddr_storage {
	ADDRESS_FAMILY ss_family;
	CHAR __ss_pad1[6];
	int64_t __ss_align;
	CHAR __ss_pad2[112];
} SOCKADDR_STORAGE;

typedef struct ip_mreq {
	IN_ADDR imr_multiaddr;
	IN_ADDR imr_interface;
} IP_MREQ;

typedef struct ipv6_mreq {
	IN6_ADDR ipv6mr_multiaddr;
	ULONG ipv6mr_interface;
} IPV6_MREQ;

// The Windows socket set: how many sockets, and which.
#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_SETSIZE 64
#define fd_set winhost_fd_set
typedef struct winhost_fd_set {
	UINT fd_count;
	SOCKET fd_array[FD_SETSIZE];
} winhost_fd_set;
int __WSAFDIsSet(SOCKET fd, fd_set *set);
#define FD_ZERO(set) (((fd_set *)(set))->fd_count = 0)
#define FD_SET(fd, set)                                                                                                \
	do {                                                                                                               \
		if (((fd_set *)(set))->fd_count < FD_SETSIZE)                                                                  \
			((fd_set *)(set))->fd_array[((fd_set *)(set))->fd_count++] = (fd);                                         \
	} while (0)
#define FD_ISSET(fd, set) __WSAFDIsSet((SOCKET)(fd), (fd_set *)(set))

static_assert(sizeof(WSADATA) == 408);
static_assert(sizeof(sockaddr_in) == 16);
static_assert(sizeof(sockaddr_in6) == 28);
static_assert(sizeof(sockaddr_storage) == 128);
static_assert(sizeof(ip_mreq) == 8);
static_assert(sizeof(ipv6_mreq) == 20);

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr *name, int namelen);
int listen(SOCKET s, int backlog);
int connect(SOCKET s, const sockaddr *name, int namelen);
int WSAConnect(SOCKET s, const sockaddr *name, int namelen, void *lpCallerData, void *lpCalleeData, void *lpSQOS,
			   void *lpGQOS);
SOCKET accept(SOCKET s, sockaddr *addr, int *addrlen);
int recv(SOCKET s, char *buf, int len, int flags);
int recvfrom(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen);
int send(SOCKET s, const char *buf, int len, int flags);
int sendto(SOCKET s, const char *buf, int len, int flags, const sockaddr *to, int tolen);
int select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const timeval *timeout);
int ioctlsocket(SOCKET s, long cmd, u_long *argp);
int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen);
int getsockname(SOCKET s, sockaddr *name, int *namelen);
u_short htons(u_short hostshort);
u_short ntohs(u_short netshort);
