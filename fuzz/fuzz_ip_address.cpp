// Address text from outside (script values, configuration): the parser either
// rejects it or yields an address whose text form parses back to the same
// address.

#include "fuzz/fuzz_setup.h"

#include "core/io/ip_address.h"
#include "core/string/ustring.h"

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	const IPAddress address(text);
	if (address.is_wildcard()) {
		FUZZ_CHECK(!address.is_valid() && String(address) == "*");
		return 0;
	}
	if (!address.is_valid()) {
		FUZZ_CHECK(String(address).is_empty());
		return 0;
	}
	FUZZ_CHECK(IPAddress(String(address)) == address);
	FUZZ_CHECK(text.is_valid_ip_address());
	return 0;
}
