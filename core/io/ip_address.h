#pragma once

// IPAddress: an IPv4 or IPv6 address. For now it holds only the text parsers
// that address validation relies on.
//
// Addresses are 16 bytes in network order (big-endian groups); an IPv4 address
// is carried in the last four bytes of the IPv4-mapped form (::ffff:a.b.c.d).
// The parsers are pure functions of their input and may run on any thread.

#include <cstdint>

class String;

class IPAddress {
public:
	// Reads the text from p_start to its end as exactly four decimal parts of at
	// most 255 each, separated by '.', into r_bytes[0..3]. False for any other
	// text, and for a p_start at or past the end.
	static bool parse_ipv4(const String &p_text, int p_start, uint8_t *r_bytes);
	// Reads the whole text as an IPv6 address into the 16 bytes of r_bytes
	// (zeroed first): up to eight hexadecimal groups with at most one "::" for
	// the zero groups, or the IPv4-mapped form ending in a dotted IPv4 address.
	static bool parse_ipv6(const String &p_text, uint8_t *r_bytes);
};
