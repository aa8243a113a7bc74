// The value writer's nested values: objects, dictionaries and arrays. Their
// contents are written one level deeper; past MAX_DEPTH a substitute ("null",
// "{}" or "[]") keeps the text readable (_write_value() reports it). Dictionary
// keys are written sorted, so equal dictionaries give equal text whatever their
// insertion order.

#include "core/variant/variant_writer.h"

#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/templates/sort_array.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

namespace {

// Properties that a written object keeps: stored ones and script variables.
constexpr uint32_t WRITTEN_PROPERTY_USAGE = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_SCRIPT_VARIABLE;

using SortedEntry = VariantWriterOutput::SortedEntry;

// Two texts by code point whatever their kind, everything else by value order.
struct SortedEntryLess {
	bool operator()(const SortedEntry &p_a, const SortedEntry &p_b) const {
		if (!p_a.text || !p_b.text) {
			return *p_a.key < *p_b.key;
		}
		if (p_a.lead != p_b.lead) {
			return p_a.lead < p_b.lead;
		}
		// Equal leads either end both texts or hold two equal code points.
		if (uint32_t(p_a.lead) == 0) {
			return false;
		}
		const char32_t *a = p_a.text + 2;
		const char32_t *b = p_b.text + 2;
		while (*a && *a == *b) {
			a++;
			b++;
		}
		return *a < *b;
	}
};

// The text naming a container slot's element type; "Variant" when untyped.
String type_text(Variant::Type p_type, const StringName &p_class_name) {
	if (!p_class_name.is_empty()) {
		return p_class_name;
	}
	return p_type == Variant::NIL ? String("Variant") : Variant::get_type_name(p_type);
}

// How many elements ahead of the one being written an array starts loading
// what they read first: the text of a string, the elements of an array. Their
// cache misses then overlap instead of coming one at a time. A dictionary's
// values start loading as its entries are gathered.
constexpr uint32_t PREFETCH_AHEAD = 4;

void prefetch_value(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::STRING:
			__builtin_prefetch(VariantInternal::get<String>(p_value).ptr());
			return;
		case Variant::ARRAY:
			__builtin_prefetch(VariantInternal::get<Array>(p_value).begin());
			return;
		default:
			return;
	}
}

bool add_sorted_entry(void *p_entries, const Variant &p_key, const Variant &p_value) {
	SortedEntry *&write = *static_cast<SortedEntry **>(p_entries);
	write->key = &p_key;
	write->value = &p_value;
	// Gathering waits on one entry after another; the loads a value starts here
	// overlap those waits and arrive while the entries are sorted.
	prefetch_value(p_value);
	if (p_key.get_type() == Variant::STRING) {
		write->text = VariantInternal::get<String>(p_key).ptr();
		// Read soon by the sort: the texts of all keys arrive together.
		__builtin_prefetch(write->text);
	} else if (p_key.get_type() == Variant::STRING_NAME) {
		write->name_text = VariantInternal::get<StringName>(p_key);
		write->text = write->name_text.ptr();
	}
	write++;
	return true;
}

// Moves the text of every entry past the prefix all key texts share and takes
// the lead code points after it. Comparing two texts from there orders them as
// comparing them whole does.
void prepare_texts(SortedEntry *r_entries, uint32_t p_count) {
	const char32_t *first = nullptr;
	uint32_t shared = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		const char32_t *text = r_entries[i].text;
		if (!text) {
			continue;
		}
		if (!first) {
			first = text;
			while (first[shared]) {
				shared++;
			}
			continue;
		}
		uint32_t same = 0;
		while (same < shared && text[same] == first[same]) {
			same++;
		}
		shared = same;
	}
	for (uint32_t i = 0; i < p_count; i++) {
		SortedEntry &entry = r_entries[i];
		if (!entry.text) {
			continue;
		}
		entry.text += shared;
		const char32_t lead = entry.text[0];
		entry.lead = (uint64_t(lead) << 32) | (lead ? entry.text[1] : 0);
	}
}

// Appends the entries of a dictionary to r_entries and sorts them into key
// order. They are gathered in entry order first, so that equal texts of both
// kinds keep the order the sort gives them.
void append_sorted_entries(const Dictionary &p_dictionary, LocalVector<SortedEntry> &r_entries) {
	const uint32_t start = r_entries.size();
	const uint32_t count = uint32_t(p_dictionary.size());
	r_entries.resize(start + count);
	SortedEntry *write = r_entries.ptr() + start;
	p_dictionary.visit_entries(add_sorted_entry, &write);
	prepare_texts(r_entries.ptr() + start, count);
	SortArray<SortedEntry, SortedEntryLess> sorter;
	sorter.sort(r_entries.ptr() + start, count);
}

} // namespace

String VariantWriter::resource_path_text(const String &p_path) {
	return "Resource(\"" + p_path.c_escape_keep_lines() + "\")";
}

// No resource class exists yet, so every live object is written as a plain
// object and the resource encoder is never consulted.
void VariantWriter::_write_object(const Variant &p_variant, Output &p_out, int p_depth) {
	if (p_depth > MAX_DEPTH) {
		p_out.text("null");
		return;
	}
	const Object *object = p_variant.get_validated_object();
	if (!object) {
		p_out.text("null");
		return;
	}
	p_out.text("Object(" + object->get_class() + ",");
	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	bool first = true;
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & WRITTEN_PROPERTY_USAGE)) {
			continue;
		}
		p_out.text((first ? "\"" : ",\"") + property.name + "\":");
		_write_value(object->get(property.name), p_out, p_depth + 1);
		first = false;
	}
	p_out.text(")\n");
}

void VariantWriter::_write_dictionary(const Variant &p_variant, Output &p_out, int p_depth) {
	const Dictionary &dictionary = VariantInternal::get<Dictionary>(p_variant);
	const bool typed = dictionary.is_typed();
	if (typed) {
		p_out.text("Dictionary[" +
				   type_text(Variant::Type(dictionary.get_typed_key_builtin()), dictionary.get_typed_key_class_name()) +
				   ", " +
				   type_text(Variant::Type(dictionary.get_typed_value_builtin()),
							 dictionary.get_typed_value_class_name()) +
				   "](");
	}
	if (p_depth > MAX_DEPTH) {
		p_out.text("{}");
	} else if (dictionary.is_empty()) {
		p_out.text("{}");
	} else {
		const uint32_t start = p_out.sorted_entries.size();
		append_sorted_entries(dictionary, p_out.sorted_entries);
		const uint32_t end = p_out.sorted_entries.size();
		p_out.text("{\n", 2);
		const int64_t first_from = p_out.used;
		for (uint32_t i = start; i < end; i++) {
			const Variant &value = *p_out.sorted_entries[i].value;
			_write_value(*p_out.sorted_entries[i].key, p_out, p_depth + 1);
			p_out.text(": ", 2);
			_write_value(value, p_out, p_depth + 1);
			if (i + 1 < end) {
				p_out.text(",\n", 2);
			} else {
				p_out.text(U'\n');
			}
			if (i == start) {
				p_out.expect_repeats(p_out.used - first_from, end - i - 1);
			}
		}
		p_out.sorted_entries.resize(start);
		p_out.text(U'}');
	}
	if (typed) {
		p_out.text(")");
	}
}

void VariantWriter::_write_array(const Variant &p_variant, Output &p_out, int p_depth) {
	const Array &array = VariantInternal::get<Array>(p_variant);
	const bool typed = array.is_typed();
	if (typed) {
		p_out.text("Array[" + type_text(array.get_typed_builtin(), array.get_typed_class_name()) + "](");
	}
	if (p_depth > MAX_DEPTH) {
		p_out.text("[]");
	} else {
		p_out.text(U'[');
		const Variant *const begin = array.begin();
		const Variant *const end = array.end();
		for (const Variant *element = begin; element != end && element - begin < PREFETCH_AHEAD; element++) {
			prefetch_value(*element);
		}
		for (const Variant *element = begin; element != end; element++) {
			if (end - element > PREFETCH_AHEAD) {
				prefetch_value(element[PREFETCH_AHEAD]);
			}
			if (element != begin) {
				p_out.text(", ", 2);
			}
			const int64_t from = p_out.used;
			_write_value(*element, p_out, p_depth + 1);
			if (element == begin) {
				p_out.expect_repeats(p_out.used - from + 2, end - element - 1);
			}
		}
		p_out.text(U']');
	}
	if (typed) {
		p_out.text(")");
	}
}
