#pragma once

// JSON: a resource holding one value read from JSON text, with the engine's
// JSON reader and writer.
//
// The reader yields dictionaries with text keys, arrays, texts, 64-bit floats
// (every number), booleans and null; it accepts a trailing comma before a
// closing bracket or brace and refuses nesting deeper than 1024. The writer
// accepts any value, writes what JSON cannot express as quoted text, and
// replaces containers that hold themselves with a placeholder.

#include "core/io/resource.h"

class JSON : public Resource {
	ZVCLASS(JSON, Resource);

public:
	enum TokenType {
		TK_CURLY_BRACKET_OPEN,
		TK_CURLY_BRACKET_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_IDENTIFIER,
		TK_STRING,
		TK_NUMBER,
		TK_COLON,
		TK_COMMA,
		TK_EOF,
		TK_MAX,
	};

	static constexpr int MAX_DEPTH = 1024;

private:
	String text;
	Variant data;
	String err_str;
	int err_line = 0;

	static Variant _object_from_native(const Variant &p_variant, bool p_full_objects, int p_depth);
	static Variant _dictionary_from_native(const Dictionary &p_dictionary, bool p_full_objects, int p_depth);
	static Variant _array_from_native(const Array &p_array, bool p_full_objects, int p_depth);
	static Variant _string_to_native(const String &p_text);
	static Variant _dictionary_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth);
	static Variant _typed_dictionary_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth);
	static Variant _typed_array_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth);
	static Variant _object_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth);

protected:
	static void _bind_methods();

public:
	Error parse(const String &p_json_string, bool p_keep_text = false);
	static Variant parse_string(const String &p_json_string);
	static String stringify(const Variant &p_var, const String &p_indent = String(), bool p_sort_keys = true,
							bool p_full_precision = false);

	// Any value in the tagged form that stringify can write and to_native reads
	// back; objects only with p_full_objects (else null and an error).
	static Variant from_native(const Variant &p_variant, bool p_full_objects = false);
	// Rebuilds a value from its tagged form. Objects (and their scripts) only
	// with p_allow_objects, which data from outside must never set.
	static Variant to_native(const Variant &p_json, bool p_allow_objects = false);
	static Variant _from_native(const Variant &p_variant, bool p_full_objects, int p_depth);
	static Variant _to_native(const Variant &p_json, bool p_allow_objects, int p_depth);

	Variant get_data() const { return data; }
	void set_data(const Variant &p_data);
	String get_parsed_text() const { return text; }
	int get_error_line() const { return err_line; }
	String get_error_message() const { return err_str; }
};
