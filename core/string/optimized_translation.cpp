#include "core/string/optimized_translation.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

namespace optimized_translation_local {

constexpr uint32_t EMPTY_SLOT = 0xFFFFFFFF;
constexpr uint32_t FNV_PRIME = 0x01000193;

// The unsupported list operations warn once per process each.
bool message_list_warned = false;
bool message_list_bind_warned = false;
bool message_count_warned = false;

void warn_once(bool &r_flag, const char *p_function) {
	if (!r_flag) {
		r_flag = true;
		err_print_error(p_function, __FILE__, __LINE__,
						"OptimizedTranslation does not store the message texts to be translated.", false,
						ERROR_TYPE_WARNING);
	}
}

} // namespace optimized_translation_local

uint32_t OptimizedTranslation::hash(uint32_t p_seed, const char *p_text) {
	uint32_t h = p_seed == 0 ? optimized_translation_local::FNV_PRIME : p_seed;
	for (const char *c = p_text; *c; c++) {
		h = (h * optimized_translation_local::FNV_PRIME) ^ uint32_t(uint8_t(*c));
	}
	return h;
}

bool OptimizedTranslation::_decode_element(int64_t p_element, String &r_text) const {
	const int32_t *words = bucket_table.ptr();
	const uint32_t offset = uint32_t(words[p_element + 1]);
	const uint32_t compressed_size = uint32_t(words[p_element + 2]);
	const uint32_t uncompressed_size = uint32_t(words[p_element + 3]);
	if (uint64_t(offset) + compressed_size > uint64_t(strings.size())) {
		return false;
	}
	const uint8_t *bytes = strings.ptr() + offset;
	if (compressed_size == uncompressed_size) {
		r_text = String::from_utf8(reinterpret_cast<const char *>(bytes), int(uncompressed_size));
		return true;
	}
	// No code expands to more than seven bytes, so a larger stated size is not
	// allocated: the table is outside data.
	const uint64_t capacity = MIN(uint64_t(uncompressed_size), uint64_t(compressed_size) * 7);
	if (capacity > uint64_t(INT32_MAX - 1)) {
		return false;
	}
	Vector<uint8_t> decoded;
	decoded.resize(int64_t(capacity) + 1);
	uint8_t *out = decoded.ptrw();
	const int written = smaz_decompress(bytes, int(compressed_size), out, int(capacity));
	out[MIN(written, int(capacity))] = 0;
	r_text = String::from_utf8(reinterpret_cast<const char *>(out));
	return true;
}

StringName OptimizedTranslation::get_message(const StringName &p_src_text, const StringName &) const {
	const uint32_t slots = uint32_t(hash_table.size());
	if (slots == 0) {
		return StringName();
	}
	const CharString text = String(p_src_text).utf8();
	const uint32_t h = hash(0, text.get_data());
	const uint32_t p = uint32_t(hash_table[h % slots]);
	const int64_t words = bucket_table.size();
	if (p == optimized_translation_local::EMPTY_SLOT || int64_t(p) + 2 > words) {
		return StringName();
	}
	const int32_t count = bucket_table[p];
	const uint32_t h2 = hash(uint32_t(bucket_table[p + 1]), text.get_data());
	for (int64_t j = 0; j < count && int64_t(p) + 2 + 4 * (j + 1) <= words; j++) {
		const int64_t element = int64_t(p) + 2 + 4 * j;
		String result;
		if (uint32_t(bucket_table[element]) == h2) {
			return _decode_element(element, result) ? StringName(result) : StringName();
		}
	}
	return StringName();
}

StringName OptimizedTranslation::get_plural_message(const StringName &p_src_text, const StringName &, int,
													const StringName &p_context) const {
	return get_message(p_src_text, p_context);
}

Vector<String> OptimizedTranslation::get_translated_message_list() const {
	Vector<String> texts;
	const int64_t words = bucket_table.size();
	for (const int32_t slot : hash_table) {
		const uint32_t p = uint32_t(slot);
		if (p == optimized_translation_local::EMPTY_SLOT || int64_t(p) + 2 > words) {
			continue;
		}
		const int32_t count = bucket_table[p];
		for (int64_t j = 0; j < count && int64_t(p) + 2 + 4 * (j + 1) <= words; j++) {
			String text;
			if (_decode_element(int64_t(p) + 2 + 4 * j, text)) {
				texts.push_back(text);
			}
		}
	}
	return texts;
}

PackedStringArray OptimizedTranslation::_get_message_list() const {
	optimized_translation_local::warn_once(optimized_translation_local::message_list_bind_warned,
										   "OptimizedTranslation::_get_message_list");
	return PackedStringArray();
}

void OptimizedTranslation::get_message_list(List<StringName> *) const {
	optimized_translation_local::warn_once(optimized_translation_local::message_list_warned,
										   "OptimizedTranslation::get_message_list");
}

int OptimizedTranslation::get_message_count() const {
	optimized_translation_local::warn_once(optimized_translation_local::message_count_warned,
										   "OptimizedTranslation::get_message_count");
	return 0;
}

bool OptimizedTranslation::_set(const StringName &p_name, const Variant &p_value) {
	if (p_name == StringName("hash_table")) {
		hash_table = p_value;
	} else if (p_name == StringName("bucket_table")) {
		bucket_table = p_value;
	} else if (p_name == StringName("strings")) {
		strings = p_value;
	} else {
		return p_name == StringName("load_from");
	}
	return true;
}

bool OptimizedTranslation::_get(const StringName &p_name, Variant &r_ret) const {
	if (p_name == StringName("hash_table")) {
		r_ret = hash_table;
	} else if (p_name == StringName("bucket_table")) {
		r_ret = bucket_table;
	} else if (p_name == StringName("strings")) {
		r_ret = strings;
	} else {
		return false;
	}
	return true;
}

void OptimizedTranslation::_get_property_list(List<PropertyInfo> *p_list) const {
	p_list->push_back(
			PropertyInfo(Variant::NIL, "OptimizedTranslation", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_CATEGORY));
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "hash_table", PROPERTY_HINT_NONE, String(),
								   PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "bucket_table", PROPERTY_HINT_NONE, String(),
								   PROPERTY_USAGE_STORAGE));
	p_list->push_back(
			PropertyInfo(Variant::PACKED_BYTE_ARRAY, "strings", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_STORAGE));
	p_list->push_back(PropertyInfo(Variant::OBJECT, "load_from", PROPERTY_HINT_RESOURCE_TYPE, "Translation",
								   PROPERTY_USAGE_EDITOR));
}

void OptimizedTranslation::_bind_methods() {
	ClassDB::bind_method("generate", &OptimizedTranslation::_generate_bind);
	ClassDB::bind_compatibility_method("generate", &OptimizedTranslation::_generate_compat);
}
