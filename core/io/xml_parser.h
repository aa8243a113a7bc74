#pragma once

// XMLParser: a forward-only pull parser over a byte buffer of XML text.
//
// Each read makes one node current (element start or end, text, comment, CDATA
// section, other markup); the caller then asks for its type, name, text and
// attributes. No tree is built and well-formedness is not checked: malformed
// markup never fails a read, it only changes what the nodes hold. Every scan
// stops at the end of the data. One thread uses a parser at a time.

#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class XMLParser : public RefCounted {
	ZVCLASS(XMLParser, RefCounted);

public:
	enum NodeType {
		NODE_NONE,
		NODE_ELEMENT,
		NODE_ELEMENT_END,
		NODE_TEXT,
		NODE_COMMENT,
		NODE_CDATA,
		NODE_UNKNOWN,
	};

private:
	struct Attribute {
		String name;
		String value;
	};

	Vector<uint8_t> data_copy;
	const uint8_t *data = nullptr;
	const uint8_t *P = nullptr;
	uint64_t length = 0;
	uint64_t current_line = 0;
	String node_name;
	bool node_empty = false;
	NodeType node_type = NODE_NONE;
	uint64_t node_offset = 0;
	Vector<Attribute> attributes;

	bool at_end(const uint8_t *p_pos) const { return p_pos >= data + length || *p_pos == 0; }
	void next_char();
	bool parse_text();
	void parse_closing_xml_element();
	void ignore_definition();
	bool parse_cdata();
	void parse_comment();
	void parse_opening_xml_element();
	// False when only ignorable whitespace was left.
	bool parse_current_node();
	Error adopt_copy();

protected:
	static void _bind_methods() {}

public:
	Error read();
	NodeType get_node_type() const { return node_type; }
	String get_node_name() const;
	String get_node_data() const;
	uint64_t get_node_offset() const { return node_offset; }
	int get_attribute_count() const { return attributes.size(); }
	String get_attribute_name(int p_idx) const;
	String get_attribute_value(int p_idx) const;
	bool has_attribute(const String &p_name) const;
	String get_named_attribute_value(const String &p_name) const;
	String get_named_attribute_value_safe(const String &p_name) const;
	bool is_empty() const { return node_empty; }
	int get_current_line() const { return int(current_line); }
	void skip_section();
	Error seek(uint64_t p_pos);
	Error open(const String &p_path);
	Error open_buffer(const Vector<uint8_t> &p_buffer);
	// Parses the caller's bytes in place; they must stay valid while parsed.
	Error _open_buffer(const uint8_t *p_buffer, size_t p_size);
};
