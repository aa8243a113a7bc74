// URL splitting for the network clients. Only what they need is checked: a
// non-empty host and a port in 1-65535. Nothing is decoded and the query stays
// in the path.

#include "core/string/char_utils.h"
#include "core/string/ustring.h"

namespace {

constexpr int MAX_PORT = 65535;

bool is_scheme_char(char32_t c) {
	return is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.';
}

// The length of the scheme with its "://", or 0 when the text has none.
int scheme_length(const String &p_url) {
	if (p_url.length() < 3) {
		return 0;
	}
	const int end = p_url.find_latin1("://");
	if (end == -1) {
		return 0;
	}
	for (int i = 0; i < end; i++) {
		if (!is_scheme_char(p_url[i])) {
			return 0;
		}
	}
	return end + 3;
}

// Splits p_base at the host: r_host receives it and p_base keeps what follows
// (a ":port" text, or anything after a bracketed host).
Error take_host(String &p_base, String &r_host) {
	if (p_base.begins_with_latin1("[")) {
		const int close = p_base.rfind_char(']');
		if (close == -1) {
			return ERR_INVALID_PARAMETER;
		}
		r_host = p_base.substr(1, close - 1);
		p_base = p_base.substr(close + 1);
		return OK;
	}
	const int colon = p_base.find_char(':');
	if (colon == -1) {
		r_host = p_base;
		p_base = String();
		return OK;
	}
	if (p_base.find_char(':', colon + 1) != -1) {
		return ERR_INVALID_PARAMETER;
	}
	r_host = p_base.left(colon);
	p_base = p_base.substr(colon);
	return OK;
}

// A port text must be a plain integer. Its value is stored saturated to the
// 32-bit range, so a huge port cannot wrap into the valid range.
Error parse_port(const String &p_text, int &r_port) {
	if (!p_text.is_valid_int()) {
		return ERR_INVALID_PARAMETER;
	}
	const int64_t value = String::to_int(p_text.ptr(), p_text.length(), true);
	r_port = int(value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : value));
	return value >= 1 && value <= MAX_PORT ? OK : ERR_INVALID_PARAMETER;
}

} // namespace

Error String::split_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const {
	r_scheme = String();
	r_host = String();
	r_port = 0;
	r_path = String();
	r_fragment = String();
	String base = *this;
	const int scheme_end = scheme_length(base);
	if (scheme_end > 0) {
		r_scheme = base.left(scheme_end).to_lower();
		base = base.substr(scheme_end);
	}
	const int hash = base.find_char('#');
	if (hash != -1) {
		r_fragment = base.substr(hash + 1);
		base = base.left(hash);
	}
	const int slash = base.find_char('/');
	if (slash != -1) {
		r_path = base.substr(slash);
		base = base.left(slash);
	}
	const int at = base.find_char('@');
	if (at != -1) {
		base = base.substr(at + 1);
	}
	if (take_host(base, r_host) != OK || r_host.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	r_host = r_host.to_lower();
	if (!base.begins_with_latin1(":")) {
		return OK;
	}
	return parse_port(base.substr(1), r_port);
}
