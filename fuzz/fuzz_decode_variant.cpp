// The binary value encoding from outside bytes: one value decoded with objects
// refused and once more with them allowed. A value that decodes is encoded
// again and must fit the length measured for it.

#include "fuzz/fuzz_setup.h"

#include "core/io/marshalls.h"
#include "core/register_core_types.h"
#include "core/variant/variant.h"

#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

namespace fuzz_decode_variant_local {

void decode_and_reencode(const uint8_t *p_data, int p_size, bool p_allow_objects) {
	Variant value;
	int used = 0;
	if (decode_variant(value, p_data, p_size, &used, p_allow_objects) != OK) {
		return;
	}
	int len = 0;
	if (encode_variant(value, nullptr, len, p_allow_objects) != OK) {
		return;
	}
	std::vector<uint8_t> buffer(static_cast<size_t>(len));
	encode_variant(value, buffer.data(), len, p_allow_objects);
}

} // namespace fuzz_decode_variant_local

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const int size = p_size > 1 << 20 ? 1 << 20 : int(p_size);
	fuzz_decode_variant_local::decode_and_reencode(p_data, size, false);
	fuzz_decode_variant_local::decode_and_reencode(p_data, size, true);
	return 0;
}
