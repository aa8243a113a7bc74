// printf-style formatting with outside format text and arguments:
// String::sprintf and vformat. The input is the format as UTF-8, a zero byte,
// then up to four arguments, each a type byte and its value (eight bytes for
// numbers, a length byte and UTF-8 for texts). A failed format gives its
// problem's text and leaves the error flag set; it never crashes.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstring>

namespace {

constexpr int MAX_ARGUMENTS = 4;

// Reads the argument bytes front to back; a short input reads as zeros.
class ArgumentReader {
	const uint8_t *data;
	size_t left;

public:
	ArgumentReader(const uint8_t *p_data, size_t p_size) : data(p_data), left(p_size) {}
	bool is_empty() const { return left == 0; }

	uint8_t byte() {
		if (left == 0) {
			return 0;
		}
		left--;
		return *data++;
	}

	template <typename T>
	T number() {
		uint8_t bytes[sizeof(T)] = {};
		for (uint8_t &b : bytes) {
			b = byte();
		}
		T value;
		memcpy(&value, bytes, sizeof(T));
		return value;
	}

	String text() {
		const size_t wanted = byte();
		const size_t length = wanted < left ? wanted : left;
		const String result = String::from_utf8(reinterpret_cast<const char *>(data), int(length));
		data += length;
		left -= length;
		return result;
	}

	Variant argument() {
		switch (byte() % 7) {
			case 0:
				return Variant();
			case 1:
				return Variant((byte() & 1) != 0);
			case 2:
				return Variant(number<int64_t>());
			case 3:
				return Variant(number<double>());
			case 4:
				return Variant(text());
			case 5:
				return Variant(StringName(text()));
			default:
				return Variant(NodePath(text()));
		}
	}
};

} // namespace

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const uint8_t *zero = static_cast<const uint8_t *>(memchr(p_data, 0, p_size));
	const size_t format_size = zero ? size_t(zero - p_data) : p_size;
	const String format = String::from_utf8(reinterpret_cast<const char *>(p_data), int(format_size));

	ArgumentReader reader(p_data + format_size, p_size - format_size);
	reader.byte();
	Variant args[MAX_ARGUMENTS];
	int count = 0;
	while (count < MAX_ARGUMENTS && !reader.is_empty()) {
		args[count++] = reader.argument();
	}

	bool error = false;
	const String result = format.sprintf(Span<Variant>(args, uint64_t(count)), &error);
	FUZZ_CHECK(!error || !result.is_empty());
	if (count == 2) {
		vformat(format, args[0], args[1]);
	}
	return 0;
}
