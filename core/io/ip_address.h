#pragma once

// IPAddress: an IPv4 or IPv6 address, the one address value of every network
// class. A plain copyable value with no heap storage.
//
// Addresses are 16 bytes in network order (big-endian groups); an IPv4 address
// is always carried in the IPv4-mapped form (::ffff:a.b.c.d). The text "*" is
// the wildcard (any local address), which is not a valid address. An invalid
// address equals nothing, itself included. The text form of a valid address
// parses back to the same address; IPv6 text is never shortened with "::".

#include <cstdint>

class String;

class IPAddress {
	uint8_t bytes[16] = {};
	bool valid = false;
	bool wildcard = false;

public:
	IPAddress() = default;
	// Parses address text: "*", an IPv4 dotted quad or an IPv6 address (no
	// brackets, no port). Rejected text is reported and gives an invalid address.
	IPAddress(const String &p_text);
	IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d);

	void clear();
	void set_ipv4(const uint8_t *p_bytes);
	void set_ipv6(const uint8_t *p_bytes);
	const uint8_t *get_ipv6() const { return bytes; }
	// The last four bytes; reported when the address is not IPv4-mapped.
	const uint8_t *get_ipv4() const;

	bool is_valid() const { return valid; }
	bool is_wildcard() const { return wildcard; }
	bool is_ipv4() const;

	operator String() const;
	bool operator==(const IPAddress &p_other) const;
	bool operator!=(const IPAddress &p_other) const { return !(*this == p_other); }

	// Reads the text from p_start to its end as exactly four decimal parts of at
	// most 255 each, separated by '.', into r_bytes[0..3]. False for any other
	// text, and for a p_start at or past the end.
	static bool parse_ipv4(const String &p_text, int p_start, uint8_t *r_bytes);
	// Reads the whole text as an IPv6 address into the 16 bytes of r_bytes
	// (zeroed first): up to eight hexadecimal groups with at most one "::" for
	// the zero groups, or the IPv4-mapped form ending in a dotted IPv4 address.
	static bool parse_ipv6(const String &p_text, uint8_t *r_bytes);
};
