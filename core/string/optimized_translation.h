#pragma once

// OptimizedTranslation: a read-only translation whose texts live in three
// stored arrays (hash slots, buckets, text bytes) instead of the message map.
// Source texts are not stored; a look-up matches 32-bit seeded hashes only.
// The arrays are outside data and are bounds-checked on every look-up: a
// corrupt table answers the empty name. Look-ups only read, so they may run
// on several threads; replacing an array meanwhile is not synchronised.

#include "core/string/translation.h"

class OptimizedTranslation : public Translation {
	ZVCLASS(OptimizedTranslation, Translation);

	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	bool _generate_bind(const Ref<Translation> &) { return false; }
	void _generate_compat(const Ref<Translation> &) {}
	// The text of the bucket element at word p_element, or false when it does
	// not fit the arrays.
	bool _decode_element(int64_t p_element, String &r_text) const;

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;
	static void _bind_methods();

public:
	// The table's hash: FNV-style over the UTF-8 bytes, from the seed (or the
	// multiplier itself for seed 0).
	static uint32_t hash(uint32_t p_seed, const char *p_text);

	PackedStringArray _get_message_list() const override;
	StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const override;
	StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n,
								  const StringName &p_context = StringName()) const override;
	void get_message_list(List<StringName> *r_messages) const override;
	int get_message_count() const override;
	Vector<String> get_translated_message_list() const override;

	OptimizedTranslation() = default;
};

// Decodes smaz-compressed bytes; returns the bytes written, or p_out_capacity + 1
// when the output would overflow. Never reads past the input.
int smaz_decompress(const uint8_t *p_in, int p_in_length, uint8_t *p_out, int p_out_capacity);
