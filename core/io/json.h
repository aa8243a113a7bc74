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

protected:
	static void _bind_methods();

public:
	Error parse(const String &p_json_string, bool p_keep_text = false);
	static Variant parse_string(const String &p_json_string);
	static String stringify(const Variant &p_var, const String &p_indent = String(), bool p_sort_keys = true,
							bool p_full_precision = false);

	Variant get_data() const { return data; }
	void set_data(const Variant &p_data);
	String get_parsed_text() const { return text; }
	int get_error_line() const { return err_line; }
	String get_error_message() const { return err_str; }
};
