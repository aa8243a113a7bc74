// Stored compressed translation tables from outside: slot, bucket, element
// and text ranges are checked on every look-up, and the smaz decoder never
// reads past its input or writes past its output.

#include "fuzz/fuzz_setup.h"

#include "core/string/optimized_translation.h"

#include <cstring>

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	// Layout: slot count and bucket word count (one byte each), the words, then
	// the text bytes.
	if (p_size < 2) {
		return 0;
	}
	const size_t slots = p_data[0] % 8;
	const size_t words = p_data[1];
	const size_t table_bytes = (slots + words) * 4;
	if (p_size < 2 + table_bytes) {
		return 0;
	}
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	for (size_t i = 0; i < slots + words; i++) {
		int32_t word;
		memcpy(&word, p_data + 2 + 4 * i, 4);
		(i < slots ? hash_table : bucket_table).push_back(word);
	}
	Vector<uint8_t> strings;
	for (size_t i = 2 + table_bytes; i < p_size; i++) {
		strings.push_back(p_data[i]);
	}
	Ref<OptimizedTranslation> table;
	table.instantiate();
	table->set("hash_table", hash_table);
	table->set("bucket_table", bucket_table);
	table->set("strings", strings);
	for (const char *source : {"", "a", "Hello"}) {
		table->get_message(source);
	}
	table->get_translated_message_list();
	uint8_t out[64];
	const int written = smaz_decompress(strings.ptr(), int(strings.size()), out, int(sizeof(out)));
	FUZZ_CHECK(written >= 0 && written <= int(sizeof(out)) + 1);
	return 0;
}
