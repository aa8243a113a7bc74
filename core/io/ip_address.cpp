#include "core/io/ip_address.h"

#include "core/error/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"

#include <cstring>

namespace {

constexpr int IPV4_PARTS = 4;
constexpr int IPV6_GROUPS = 8;
constexpr int MAX_GROUP_DIGITS = 4;
// Index of the 0xFFFF group that marks an IPv4-mapped address.
constexpr int MAPPED_MARKER_GROUP = 5;

// What has been read of an IPv6 text so far.
struct Ipv6Reader {
	uint16_t groups[IPV6_GROUPS] = {};
	int group_count = 0;
	int gap = -1;	// index into groups where "::" stands, or -1
	int places = 0; // groups, plus one for a "::" at either end of the text
	bool after_gap = false;

	// Whether an IPv4 address may follow the last group: it is 0xFFFF, reached
	// through a single ':', and only zero groups come before it.
	bool may_map_ipv4() const {
		if (group_count == 0 || after_gap || groups[group_count - 1] != 0xFFFF) {
			return false;
		}
		for (int i = 0; i < group_count - 1; i++) {
			if (groups[i] != 0) {
				return false;
			}
		}
		return gap >= 0 ? places + 2 <= IPV6_GROUPS : group_count == MAPPED_MARKER_GROUP + 1;
	}

	// The groups before "::" stay in front; those after it move to the end.
	void write(uint8_t *r_bytes) const {
		const int tail = gap < 0 ? 0 : group_count - gap;
		const int front = group_count - tail;
		for (int i = 0; i < group_count; i++) {
			const int slot = i < front ? i : IPV6_GROUPS - tail + (i - front);
			r_bytes[slot * 2] = uint8_t(groups[i] >> 8);
			r_bytes[slot * 2 + 1] = uint8_t(groups[i]);
		}
	}
};

// Reads the hexadecimal digits at p_chars[*r_index]; their count goes to *r_digits.
uint32_t read_group(const char32_t *p_chars, int *r_index, int *r_digits) {
	uint32_t value = 0;
	const int start = *r_index;
	for (; is_hex_digit(p_chars[*r_index]) && *r_index - start <= MAX_GROUP_DIGITS; (*r_index)++) {
		value = value * 16 + uint32_t(hex_digit_value(p_chars[*r_index]));
	}
	*r_digits = *r_index - start;
	return value;
}

} // namespace

bool IPAddress::parse_ipv4(const String &p_text, int p_start, uint8_t *r_bytes) {
	const int count = p_text.length();
	if (p_start < 0 || p_start >= count) {
		return false;
	}
	uint8_t bytes[IPV4_PARTS];
	int parts = 0;
	int digits = 0;
	int value = 0;
	for (int i = p_start; i <= count; i++) {
		const char32_t c = p_text[i];
		if (is_digit(c)) {
			value = value * 10 + int(c - '0');
			digits++;
			if (value > 255) {
				return false;
			}
			continue;
		}
		const bool last = i == count;
		if ((c != '.' && !last) || digits == 0 || parts == IPV4_PARTS) {
			return false;
		}
		bytes[parts++] = uint8_t(value);
		value = 0;
		digits = 0;
	}
	if (parts != IPV4_PARTS) {
		return false;
	}
	memcpy(r_bytes, bytes, IPV4_PARTS);
	return true;
}

bool IPAddress::parse_ipv6(const String &p_text, uint8_t *r_bytes) {
	memset(r_bytes, 0, 16);
	const char32_t *chars = p_text.ptr();
	const int count = p_text.length();
	Ipv6Reader reader;
	int i = 0;
	if (chars[0] == ':') {
		if (chars[1] != ':') {
			return false;
		}
		reader.gap = 0;
		reader.places = 1;
		reader.after_gap = true;
		i = 2;
	}
	while (i < count) {
		const int group_start = i;
		int digits;
		const uint32_t value = read_group(chars, &i, &digits);
		if (chars[i] == '.') {
			if (!reader.may_map_ipv4() || !parse_ipv4(p_text, group_start, r_bytes + 12)) {
				return false;
			}
			r_bytes[MAPPED_MARKER_GROUP * 2] = 0xFF;
			r_bytes[MAPPED_MARKER_GROUP * 2 + 1] = 0xFF;
			return true;
		}
		if (digits == 0 || digits > MAX_GROUP_DIGITS || reader.group_count == IPV6_GROUPS) {
			return false;
		}
		reader.groups[reader.group_count++] = uint16_t(value);
		reader.places++;
		reader.after_gap = false;
		if (i == count) {
			break;
		}
		if (chars[i] != ':') {
			return false;
		}
		if (chars[i + 1] == ':') {
			if (reader.gap >= 0) {
				return false;
			}
			reader.gap = reader.group_count;
			reader.after_gap = true;
			i += 2;
			// A "::" that ends the text takes a place, as one that starts it does.
			reader.places += i == count ? 1 : 0;
		} else if (++i == count) {
			return false;
		}
	}
	if (reader.gap < 0 ? reader.group_count != IPV6_GROUPS : reader.places > IPV6_GROUPS) {
		return false;
	}
	reader.write(r_bytes);
	return true;
}

IPAddress::IPAddress(const String &p_text) {
	const int length = p_text.length();
	if (p_text == "*") {
		wildcard = true;
		return;
	}
	if (length > 0 && length < 40 && p_text.find_char(':') >= 0) {
		valid = parse_ipv6(p_text, bytes);
		ERR_FAIL_COND_MSG(!valid, "Invalid IPv6 address: " + p_text);
		return;
	}
	if (length >= 16) {
		ERR_PRINT("Invalid IP address.");
		return;
	}
	bytes[10] = 0xFF;
	bytes[11] = 0xFF;
	valid = parse_ipv4(p_text, 0, bytes + 12);
	ERR_FAIL_COND_MSG(!valid, "Invalid IPv4 address: " + p_text);
}

IPAddress::IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d) {
	const uint8_t octets[4] = {uint8_t(p_a), uint8_t(p_b), uint8_t(p_c), uint8_t(p_d)};
	set_ipv4(octets);
}

void IPAddress::clear() {
	memset(bytes, 0, sizeof(bytes));
	valid = false;
	wildcard = false;
}

void IPAddress::set_ipv4(const uint8_t *p_bytes) {
	clear();
	valid = true;
	bytes[10] = 0xFF;
	bytes[11] = 0xFF;
	memcpy(bytes + 12, p_bytes, 4);
}

void IPAddress::set_ipv6(const uint8_t *p_bytes) {
	clear();
	valid = true;
	memcpy(bytes, p_bytes, 16);
}

const uint8_t *IPAddress::get_ipv4() const {
	ERR_FAIL_COND_V_MSG(!is_ipv4(), &(bytes[12]), "IPv4 requested, but current IP is IPv6.");
	return bytes + 12;
}

bool IPAddress::is_ipv4() const {
	for (int i = 0; i < 10; i++) {
		if (bytes[i] != 0) {
			return false;
		}
	}
	return bytes[10] == 0xFF && bytes[11] == 0xFF;
}

IPAddress::operator String() const {
	if (wildcard) {
		return "*";
	}
	if (!valid) {
		return String();
	}
	String text;
	if (is_ipv4()) {
		for (int i = 12; i < 16; i++) {
			text += (i > 12 ? "." : "") + String::num_int64(bytes[i]);
		}
		return text;
	}
	for (int i = 0; i < IPV6_GROUPS; i++) {
		const int group = (bytes[i * 2] << 8) | bytes[i * 2 + 1];
		text += (i > 0 ? ":" : "") + String::num_int64(group, 16);
	}
	return text;
}

bool IPAddress::operator==(const IPAddress &p_other) const {
	if (!valid || !p_other.valid) {
		return false;
	}
	return memcmp(bytes, p_other.bytes, sizeof(bytes)) == 0;
}
