#include "core/string/optimized_translation.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_optimized_translation_local {

struct TableEntry {
	const char *source;
	std::vector<uint8_t> bytes;
	uint32_t uncompressed_size;
};

// Builds the stored arrays for entries in one bucket per slot, seed 7.
Ref<OptimizedTranslation> build_table(const std::vector<TableEntry> &p_entries, int p_slots) {
	Vector<int32_t> hash_table;
	hash_table.resize(p_slots);
	for (int i = 0; i < p_slots; i++) {
		hash_table.write[i] = -1;
	}
	std::vector<std::vector<const TableEntry *>> buckets(static_cast<size_t>(p_slots));
	for (const TableEntry &entry : p_entries) {
		buckets[OptimizedTranslation::hash(0, entry.source) % uint32_t(p_slots)].push_back(&entry);
	}
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;
	for (int slot = 0; slot < p_slots; slot++) {
		if (buckets[size_t(slot)].empty()) {
			continue;
		}
		hash_table.write[slot] = int32_t(bucket_table.size());
		bucket_table.push_back(int32_t(buckets[size_t(slot)].size()));
		bucket_table.push_back(7);
		for (const TableEntry *entry : buckets[size_t(slot)]) {
			bucket_table.push_back(int32_t(OptimizedTranslation::hash(7, entry->source)));
			bucket_table.push_back(int32_t(strings.size()));
			bucket_table.push_back(int32_t(entry->bytes.size()));
			bucket_table.push_back(int32_t(entry->uncompressed_size));
			for (const uint8_t byte : entry->bytes) {
				strings.push_back(byte);
			}
		}
	}
	Ref<OptimizedTranslation> table;
	table.instantiate();
	table->set("hash_table", hash_table);
	table->set("bucket_table", bucket_table);
	table->set("strings", strings);
	return table;
}

std::vector<uint8_t> plain(const char *p_text) {
	return std::vector<uint8_t>(p_text, p_text + strlen(p_text));
}

TEST(OptimizedTranslation, LooksUpPlainAndCompressedTexts) {
	const Ref<OptimizedTranslation> table =
			build_table({{"Hello", plain("Hallo"), 5}, {"", plain("leer"), 4}, {"x", {1, 254, 'x'}, 4}}, 3);
	EXPECT_EQ(table->get_message("Hello"), StringName("Hallo"));
	EXPECT_EQ(table->get_message("Hello", "any context"), StringName("Hallo"));
	EXPECT_EQ(table->get_message(""), StringName("leer"));
	EXPECT_EQ(table->get_message("x"), StringName("thex"));
	EXPECT_EQ(table->get_message("absent"), StringName());
	for (const int n : {0, 1, 2, -5}) {
		EXPECT_EQ(table->get_plural_message("Hello", "Hellos", n), StringName("Hallo"));
	}
	EXPECT_EQ(table->get_translated_message_list().size(), 3);
	// The inherited map is written but never read by the look-ups.
	table->add_message("Hello", "Servus");
	EXPECT_EQ(table->get_message("Hello"), StringName("Hallo"));
}

TEST(OptimizedTranslation, HashStartsFromTheMultiplier) {
	EXPECT_EQ(OptimizedTranslation::hash(0, ""), 0x01000193u);
	EXPECT_EQ(OptimizedTranslation::hash(0, "a"), (0x01000193u * 0x01000193u) ^ 'a');
	EXPECT_EQ(OptimizedTranslation::hash(5, "\xFF"), (5u * 0x01000193u) ^ 0xFFu);
}

TEST(OptimizedTranslation, SmazDecoder) {
	struct Case {
		std::vector<uint8_t> input;
		int capacity;
		std::string output;
		int result;
	};
	const Case cases[] = {
			{{0, 1, 2}, 16, " thee", 5},
			{{21, 253}, 16, "\r\n.com", 6},
			{{255, 2, 'a', 'b', 'c'}, 16, "abc", 3},
			{{254}, 16, "", 0},
			{{255, 5, 'a'}, 16, "", 0},
			{{1, 1}, 4, "the", 5},
			{{}, 4, "", 0},
			{{254, 'A'}, 16, "A", 1},
			{{1}, 3, "the", 3},
	};
	for (const Case &c : cases) {
		std::vector<uint8_t> out(size_t(c.capacity), 0);
		const int result = smaz_decompress(c.input.data(), int(c.input.size()), out.data(), c.capacity);
		EXPECT_EQ(result, c.result);
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(out.data()),
							  strnlen(reinterpret_cast<const char *>(out.data()), out.size())),
				  c.output);
	}
}

TEST(OptimizedTranslation, CorruptTablesAnswerEmpty) {
	const Ref<OptimizedTranslation> table = build_table({{"Hello", plain("Hallo"), 5}}, 1);
	Vector<int32_t> buckets = table->get("bucket_table");
	// Text range past the strings.
	buckets.write[3] = 1000;
	table->set("bucket_table", buckets);
	EXPECT_EQ(table->get_message("Hello"), StringName());
	// Element count past the bucket table.
	buckets.write[0] = 50;
	table->set("bucket_table", buckets);
	EXPECT_EQ(table->get_message("Hello"), StringName());
	// Slot past the bucket table.
	Vector<int32_t> slots;
	slots.push_back(12345);
	table->set("hash_table", slots);
	EXPECT_EQ(table->get_message("Hello"), StringName());
	EXPECT_TRUE(table->get_translated_message_list().is_empty());

	// A stated size far beyond what the codes can expand to is not allocated.
	const Ref<OptimizedTranslation> oversized = build_table({{"y", {1, 254, 'x'}, 0x7FFFFFF0u}}, 1);
	EXPECT_EQ(oversized->get_message("y"), StringName("thex"));
}

TEST(OptimizedTranslation, UnsupportedListsWarnOnce) {
	const Ref<OptimizedTranslation> table = build_table({}, 0);
	ErrorCapture capture;
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(table->get_message_count(), 0);
		EXPECT_TRUE(table->_get_message_list().is_empty());
	}
	EXPECT_LE(capture.get_errors().size(), 2u);
	for (const CapturedError &error : capture.get_errors()) {
		EXPECT_EQ(error.shown(), "OptimizedTranslation does not store the message texts to be translated.");
	}
	EXPECT_EQ(table->get_message("Hello"), StringName());
}

} // namespace test_optimized_translation_local
