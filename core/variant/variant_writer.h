#pragma once

// VariantWriter: writes any Variant in the engine's value notation, the text that
// scene and resource files, configuration files, project settings and
// var_to_str() store and the value parser reads back.
//
// Stateless static functions: each call writes one value through a sink, in
// text order, in pieces of at most a few thousand code points; a longer
// single text (a long string value) reaches the sink as a piece of its own.
// Nested objects, dictionaries and arrays deeper than 100 levels are reported
// and replaced by an empty substitute, so the text always stays readable.
// Compatibility mode changes two spellings only: negative infinity as
// "inf_neg" and byte arrays as decimal lists instead of Base64.
//
// Thread-safety: none needed of its own; the caller keeps other threads from
// changing the value while it is written.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

class Variant;
class Resource;
template <typename T>
class Ref;

// The state one top-level write hands to every nested value: the sink, the
// resource encoder, the mode and the text gathered so far. Before a sink, text
// is gathered in the call's own buffer and handed over whenever it fills, so
// gathering touches the heap only then. Writing into a String, the text goes
// straight into the String's block, which grows by doubling and is trimmed to
// the text at the end. Lives on the stack of the call; used by VariantWriter
// only.
struct VariantWriterOutput {
	// Code points gathered before they are handed to the sink.
	static constexpr int BUFFER_SIZE = 4096;

	// A dictionary entry in the writer's key order, pointing into the
	// dictionary, which the caller keeps unchanged while it is written. The
	// zero-terminated code points of a String key are read in place; a
	// StringName key's text is taken once into name_text, so that sorting copies
	// no text and reaches it without going through the key. Before the sort,
	// text skips the prefix every key text of the dictionary shares, and lead
	// holds its first two code points (zero past the end), so that most
	// comparisons read no text.
	struct SortedEntry {
		const Variant *key = nullptr;
		const Variant *value = nullptr;
		const char32_t *text = nullptr;
		uint64_t lead = 0;
		String name_text;
	};

	typedef Error (*StoreTextFunc)(void *p_userdata, const String &p_text);
	typedef String (*ResourceTextFunc)(void *p_userdata, const Ref<Resource> &p_resource);

	StoreTextFunc store_text;
	void *store_userdata;
	ResourceTextFunc encode_resource;
	void *encode_userdata;
	bool compat;
	// When set, text is written into this String instead of through the sink.
	String *direct_text;
	// Where text is gathered: buffer before a sink, the direct String's block otherwise.
	char32_t *gathered = buffer;
	int capacity = BUFFER_SIZE;
	int used = 0;
	// The sorted entries of every dictionary being written, outermost first: a
	// nested dictionary gathers its own after its parent's and drops them when
	// done, so one block serves the whole write. Read by index, as a nested
	// dictionary may move the block.
	LocalVector<SortedEntry> sorted_entries;
	// Left uninitialized: only the first `used` code points are ever read.
	char32_t buffer[BUFFER_SIZE];

	VariantWriterOutput(StoreTextFunc p_store_text, void *p_store_userdata, ResourceTextFunc p_encode_resource,
						void *p_encode_userdata, bool p_compat, String *p_direct_text = nullptr);
	VariantWriterOutput(const VariantWriterOutput &) = delete;
	VariantWriterOutput &operator=(const VariantWriterOutput &) = delete;

	void text(const String &p_text);
	// Latin-1 text.
	void text(const char *p_text);
	void text(const char *p_text, int p_length) {
		if (used + p_length > capacity) {
			_text_beyond_capacity(p_text, p_length);
			return;
		}
		for (int i = 0; i < p_length; i++) {
			gathered[used + i] = uint8_t(p_text[i]);
		}
		used += p_length;
	}
	void text(char32_t p_char) {
		if (used == capacity && !_make_room_for_char()) {
			return;
		}
		gathered[used++] = p_char;
	}
	// Room for p_length more code points, counted as written: the caller fills
	// all of them. At most BUFFER_SIZE before a sink. Null, reported, with
	// nothing counted, when the direct String cannot grow that far.
	char32_t *claim(int p_length);
	// Hands the gathered text to the sink, or ends the direct String after it.
	void flush();
	// The most room one estimate claims: a first entry far longer than the rest
	// then holds on to at most this much more than the text needs.
	static constexpr int64_t EXPECT_LIMIT = int64_t(1) << 22;

	// Makes room in the direct String, in one step, for p_count more pieces of
	// about p_length code points each and a quarter more (at most EXPECT_LIMIT):
	// a long dictionary or array estimates its text from its first entry instead
	// of copying the text gathered so far at every doubling. Nothing before a sink.
	void expect_repeats(int64_t p_length, int64_t p_count);

private:
	// The paths of text() once the gathered text is full.
	void _text_beyond_capacity(const char *p_text, int p_length);
	bool _make_room_for_char();
	// Grows the direct String's block to hold p_count more code points; false,
	// reported, past the longest String.
	bool _grow(int p_count);
	void _deliver(const String &p_text);
};

class VariantWriter {
public:
	// Objects, dictionaries and arrays nested deeper than this are not written.
	static constexpr int MAX_DEPTH = 100;

	// The text sink; the writer ignores its result.
	using StoreTextFunc = VariantWriterOutput::StoreTextFunc;
	// The text standing for a resource, or an empty String when the encoder has none.
	using ResourceTextFunc = VariantWriterOutput::ResourceTextFunc;

	// The sink of write_to_text(): appends to the String p_userdata points to.
	static Error append_to_text(void *p_userdata, const String &p_text);

	// Writes p_variant at nesting depth p_depth (0 at the top). ERR_BUG, with
	// nothing written, for a type number outside the known types.
	static Error write(const Variant &p_variant, StoreTextFunc p_store_text, void *p_store_userdata,
					   ResourceTextFunc p_encode_resource, void *p_encode_userdata, int p_depth, bool p_compat);
	// Replaces r_text with the text of p_variant.
	static Error write_to_text(const Variant &p_variant, String &r_text, ResourceTextFunc p_encode_resource = nullptr,
							   void *p_encode_userdata = nullptr, bool p_compat = true);

	// The number text of every float: "0" for both zeros, shortest digits of the
	// single-precision value when p_value is exactly one, else of the double.
	static String float_to_text(double p_value, bool p_compat);
	// Room float_to_chars() needs.
	static constexpr int FLOAT_TEXT_SIZE = 32;
	// The same text written into r_text, unterminated; returns its length.
	static int float_to_chars(double p_value, bool p_compat, char *r_text);
	// The reference to a resource stored at p_path: Resource("<path>").
	static String resource_path_text(const String &p_path);

private:
	using Output = VariantWriterOutput;

	// Writes p_variant through p_out and flushes it; ERR_BUG for an unknown type.
	static Error _write_all(const Variant &p_variant, Output &p_out, int p_depth);

	static void _write_value(const Variant &p_variant, Output &p_out, int p_depth);
	static void _write_object(const Variant &p_variant, Output &p_out, int p_depth);
	static void _write_dictionary(const Variant &p_variant, Output &p_out, int p_depth);
	static void _write_array(const Variant &p_variant, Output &p_out, int p_depth);
};
