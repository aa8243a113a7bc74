// printf-style formatting with outside format text and arguments:
// String::sprintf and vformat. The input holds up to four arguments (each a
// type byte and its value) and then the format as UTF-8. A failed format gives
// its problem's text and leaves the error flag set; it never crashes.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr int MAX_ARGUMENTS = 4;
constexpr size_t MAX_ARGUMENT_TEXT = 16;

String consume_text(FuzzedDataProvider &p_provider, size_t p_max_length) {
	const std::string bytes = p_provider.ConsumeRandomLengthString(p_max_length);
	return String::from_utf8(bytes.data(), int(bytes.size()));
}

Variant consume_argument(FuzzedDataProvider &p_provider) {
	switch (p_provider.ConsumeIntegralInRange<int>(0, 6)) {
		case 0:
			return Variant();
		case 1:
			return Variant(p_provider.ConsumeBool());
		case 2:
			return Variant(p_provider.ConsumeIntegral<int64_t>());
		case 3:
			return Variant(p_provider.ConsumeFloatingPoint<double>());
		case 4:
			return Variant(consume_text(p_provider, MAX_ARGUMENT_TEXT));
		case 5:
			return Variant(StringName(consume_text(p_provider, MAX_ARGUMENT_TEXT)));
		default:
			return Variant(NodePath(consume_text(p_provider, MAX_ARGUMENT_TEXT)));
	}
}

} // namespace

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FuzzedDataProvider provider(p_data, p_size);
	const int count = provider.ConsumeIntegralInRange<int>(0, MAX_ARGUMENTS);
	Variant args[MAX_ARGUMENTS];
	for (int i = 0; i < count; i++) {
		args[i] = consume_argument(provider);
	}
	const std::string format_bytes = provider.ConsumeRemainingBytesAsString();
	const String format = String::from_utf8(format_bytes.data(), int(format_bytes.size()));

	bool error = false;
	const String result = format.sprintf(Span<Variant>(args, uint64_t(count)), &error);
	FUZZ_CHECK(!error || !result.is_empty());
	if (count == 2) {
		vformat(format, args[0], args[1]);
	}
	return 0;
}
