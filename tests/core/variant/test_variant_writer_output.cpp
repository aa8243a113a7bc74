#include "core/variant/variant_writer.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_variant_writer_output_local {

struct Pieces {
	std::vector<String> texts;

	static Error store(void *p_userdata, const String &p_text) {
		static_cast<Pieces *>(p_userdata)->texts.push_back(p_text);
		return OK;
	}
};

// Writes p_value through write_to_text (over older text) and through a sink,
// expecting p_expected both ways; a sink never receives an empty piece.
void expect_written(const Array &p_value, const String &p_expected) {
	String direct = "old text";
	EXPECT_EQ(VariantWriter::write_to_text(p_value, direct), OK);
	EXPECT_EQ(direct, p_expected);

	Pieces pieces;
	EXPECT_EQ(VariantWriter::write(p_value, Pieces::store, &pieces, nullptr, nullptr, 0, true), OK);
	String joined;
	for (const String &piece : pieces.texts) {
		EXPECT_FALSE(piece.is_empty());
		joined += piece;
	}
	EXPECT_EQ(joined, p_expected);
}

// Strings around the size of the writer's buffer, after text that half fills
// it, arrive whole and in order through a sink and through write_to_text.
TEST(VariantWriterOutput, TextsAroundTheBufferSizeKeepTheirOrder) {
	const int lengths[] = {1, 2000, 4095, 4096, 4097, 10000};
	for (const int length : lengths) {
		SCOPED_TRACE(length);
		const String filler = String("f").repeat(2000);
		const String long_text = String("x").repeat(length);
		Array array;
		array.push_back(filler);
		array.push_back(long_text);
		array.push_back(-42);
		expect_written(array, "[\"" + filler + "\", \"" + long_text + "\", -42]");
	}
}

// Escaped texts whose escaped length falls around the buffer size, after text
// that half fills it, are written as the String escapes give them, through a
// sink and through write_to_text.
TEST(VariantWriterOutput, EscapedTextsAroundTheBufferSizeMatchTheStringEscapes) {
	// Each repeat of "q\"\t" escapes to 5 code points as a StringName, 4 as a String.
	const int repeats[] = {1, 500, 819, 820, 1023, 1024, 1025, 3000};
	for (const int count : repeats) {
		SCOPED_TRACE(count);
		const String filler = String("f").repeat(2000);
		const String text = String("q\"\t").repeat(count);
		Array array;
		array.push_back(filler);
		array.push_back(text);
		array.push_back(StringName(text));
		expect_written(array,
					   "[\"" + filler + "\", \"" + text.c_escape_keep_lines() + "\", &\"" + text.c_escape() + "\"]");
	}
}

// Long containers make room for their text from their first entry; a first
// entry far shorter or far longer than the rest must not change the text.
TEST(VariantWriterOutput, ContainersWhoseFirstEntryMisleadsTheEstimateAreWrittenWhole) {
	struct Case {
		const char *name;
		int first_length;
		int other_length;
	};
	const Case cases[] = {
			{"short first", 1, 300},
			{"long first", 20000, 1},
			{"even", 7, 7},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Array elements;
		Dictionary entries;
		String elements_text = "[";
		String entries_text = "{\n";
		for (int i = 0; i < 3000; i++) {
			const String text = String(i == 0 ? "a" : "b").repeat(i == 0 ? c.first_length : c.other_length);
			elements.push_back(text);
			elements_text += String(i == 0 ? "\"" : ", \"") + text + "\"";
			// Keys of one length, so that they sort as they were added.
			const String key = "k" + itos(10000 + i);
			entries[key] = text;
			entries_text += "\"" + key + "\": \"" + text + (i + 1 < 3000 ? "\",\n" : "\"\n");
		}
		Array value;
		value.push_back(elements);
		value.push_back(entries);
		expect_written(value, "[" + elements_text + "], " + entries_text + "}]");
	}
}

} // namespace test_variant_writer_output_local
