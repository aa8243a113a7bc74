// Compressed bytes from outside, in every mode: the first byte picks the mode,
// the next two a destination size of up to 64 KiB. Fixed-size decompression
// must stay within that size, and decompression into a growing buffer within
// its bound, whatever the stream claims.

#include "fuzz/fuzz_setup.h"

#include "core/io/compression.h"
#include "core/templates/vector.h"

#include <vector>

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size < 4) {
		return 0;
	}
	const Compression::Mode mode = Compression::Mode(p_data[0] % 5);
	const int64_t capacity = int64_t(p_data[1]) | (int64_t(p_data[2]) << 8);
	const uint8_t *src = p_data + 3;
	const int64_t src_size = int64_t(p_size - 3);

	std::vector<uint8_t> dst(size_t(capacity) + 1);
	const int64_t written = Compression::decompress(dst.data(), capacity, src, src_size, mode);
	FUZZ_CHECK(written <= capacity);

	constexpr int64_t BOUND = 1 << 20;
	Vector<uint8_t> grown;
	if (Compression::decompress_dynamic(&grown, BOUND, src, src_size, mode) == 0) {
		FUZZ_CHECK(grown.size() <= BOUND);
	} else {
		FUZZ_CHECK(grown.is_empty());
	}
	return 0;
}
