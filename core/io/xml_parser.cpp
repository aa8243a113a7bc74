#include "core/io/xml_parser.h"

#include "core/io/file_access.h"

namespace xml_parser_local {

bool is_white_space(uint8_t p_c) {
	return p_c == ' ' || p_c == '\t' || p_c == '\n' || p_c == '\r';
}

String utf8_of(const uint8_t *p_begin, const uint8_t *p_end) {
	return String::from_utf8(reinterpret_cast<const char *>(p_begin), int(p_end - p_begin));
}

} // namespace xml_parser_local

using namespace xml_parser_local;

void XMLParser::next_char() {
	if (*P == '\n') {
		current_line++;
	}
	P++;
}

bool XMLParser::parse_text() {
	const uint8_t *start = P;
	while (!at_end(P) && *P != '<') {
		next_char();
	}
	const int64_t len = P - start;
	if (len == 0) {
		return false;
	}
	if (len < 3) {
		bool all_white = true;
		for (const uint8_t *c = start; c < P; c++) {
			all_white = all_white && is_white_space(*c);
		}
		if (all_white) {
			return false;
		}
	}
	node_name = utf8_of(start, P).xml_unescape();
	node_type = NODE_TEXT;
	return true;
}

void XMLParser::parse_closing_xml_element() {
	node_type = NODE_ELEMENT_END;
	node_empty = false;
	attributes.clear();
	next_char();
	const uint8_t *begin = P;
	while (!at_end(P) && *P != '>') {
		next_char();
	}
	node_name = utf8_of(begin, P);
	if (!at_end(P)) {
		next_char();
	}
}

void XMLParser::ignore_definition() {
	node_type = NODE_UNKNOWN;
	const uint8_t *begin = P;
	while (!at_end(P) && *P != '>') {
		next_char();
	}
	node_name = utf8_of(begin, P);
	if (!at_end(P)) {
		next_char();
	}
}

bool XMLParser::parse_cdata() {
	node_type = NODE_CDATA;
	for (int i = 0; i < 8; i++) {
		if (at_end(P)) {
			node_name = String();
			return true;
		}
		next_char();
	}
	const uint8_t *begin = P;
	const uint8_t *end = nullptr;
	while (!at_end(P) && !end) {
		if (*P == '>' && P - begin >= 2 && *(P - 1) == ']' && *(P - 2) == ']') {
			end = P - 2;
		}
		next_char();
	}
	node_name = utf8_of(begin, end ? end : P);
	return true;
}

void XMLParser::parse_comment() {
	node_type = NODE_COMMENT;
	P++;
	const uint8_t *data_end = data + length;
	const uint8_t *begin;
	const uint8_t *end;
	if (P + 1 < data_end && P[0] == '-' && P[1] == '-') {
		// Line feeds inside "<!--" comments are not counted.
		begin = P + 2;
		end = data_end;
		for (const uint8_t *c = begin; c + 2 < data_end; c++) {
			if (c[0] == '-' && c[1] == '-' && c[2] == '>') {
				end = c;
				break;
			}
		}
		P = end < data_end ? end + 3 : data_end;
	} else {
		begin = P;
		int count = 1;
		while (!at_end(P) && count) {
			if (*P == '>') {
				count--;
			} else if (*P == '<') {
				count++;
			}
			next_char();
		}
		end = count ? P : P - 1;
	}
	node_name = utf8_of(begin, end);
}

void XMLParser::parse_opening_xml_element() {
	node_type = NODE_ELEMENT;
	node_empty = false;
	attributes.clear();
	const uint8_t *start_name = P;
	while (!at_end(P) && *P != '>' && !is_white_space(*P)) {
		next_char();
	}
	const uint8_t *end_name = P;
	while (!at_end(P) && *P != '>') {
		if (is_white_space(*P)) {
			next_char();
			continue;
		}
		if (*P == '/') {
			node_empty = true;
			next_char();
			break;
		}
		const uint8_t *attribute_name_begin = P;
		while (!at_end(P) && !is_white_space(*P) && *P != '=') {
			next_char();
		}
		if (at_end(P)) {
			break;
		}
		const uint8_t *attribute_name_end = P;
		next_char();
		while (!at_end(P) && *P != '"' && *P != '\'') {
			next_char();
		}
		if (at_end(P)) {
			break;
		}
		const uint8_t quote = *P;
		next_char();
		const uint8_t *value_begin = P;
		while (!at_end(P) && *P != quote) {
			next_char();
		}
		const uint8_t *value_end = P;
		if (!at_end(P)) {
			next_char();
		}
		attributes.push_back(
				{utf8_of(attribute_name_begin, attribute_name_end), utf8_of(value_begin, value_end).xml_unescape()});
	}
	if (end_name > start_name && *(end_name - 1) == '/') {
		end_name--;
		node_empty = true;
	}
	node_name = utf8_of(start_name, end_name);
	if (!at_end(P)) {
		next_char();
	}
}

bool XMLParser::parse_current_node() {
	node_offset = uint64_t(P - data);
	if (parse_text()) {
		return true;
	}
	if (at_end(P)) {
		// Only ignorable whitespace was left.
		return false;
	}
	next_char();
	switch (*P) {
		case '/':
			parse_closing_xml_element();
			break;
		case '?':
			ignore_definition();
			break;
		case '!':
			if (P + 1 < data + length && P[1] == '[') {
				parse_cdata();
			} else {
				parse_comment();
			}
			break;
		default:
			parse_opening_xml_element();
			break;
	}
	return true;
}

Error XMLParser::read() {
	if (!data || int64_t(P - data) >= int64_t(length) - 1 || *P == 0) {
		return ERR_FILE_EOF;
	}
	return parse_current_node() ? OK : ERR_FILE_EOF;
}

String XMLParser::get_node_name() const {
	ERR_FAIL_COND_V(node_type == NODE_TEXT, String());
	return node_name;
}

String XMLParser::get_node_data() const {
	ERR_FAIL_COND_V(node_type != NODE_TEXT, String());
	return node_name;
}

String XMLParser::get_attribute_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].name;
}

String XMLParser::get_attribute_value(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].value;
}

bool XMLParser::has_attribute(const String &p_name) const {
	for (const Attribute &attribute : attributes) {
		if (attribute.name == p_name) {
			return true;
		}
	}
	return false;
}

String XMLParser::get_named_attribute_value(const String &p_name) const {
	for (const Attribute &attribute : attributes) {
		if (attribute.name == p_name) {
			return attribute.value;
		}
	}
	ERR_FAIL_V_MSG(String(), vformat("Attribute not found: '%s'.", p_name));
}

String XMLParser::get_named_attribute_value_safe(const String &p_name) const {
	for (const Attribute &attribute : attributes) {
		if (attribute.name == p_name) {
			return attribute.value;
		}
	}
	return String();
}

void XMLParser::skip_section() {
	if (node_empty) {
		return;
	}
	int depth = 1;
	while (depth > 0 && read() == OK) {
		if (node_type == NODE_ELEMENT && !node_empty) {
			depth++;
		} else if (node_type == NODE_ELEMENT_END) {
			depth--;
		}
	}
}

Error XMLParser::seek(uint64_t p_pos) {
	ERR_FAIL_NULL_V(data, ERR_FILE_EOF);
	ERR_FAIL_COND_V(p_pos >= length, ERR_FILE_EOF);
	P = data + p_pos;
	return read();
}

Error XMLParser::adopt_copy() {
	data = data_copy.ptr();
	P = data;
	current_line = 0;
	return OK;
}

Error XMLParser::open(const String &p_path) {
	Error err;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot open file '%s'.", p_path));
	length = file->get_length();
	ERR_FAIL_COND_V(length < 1, ERR_FILE_CORRUPT);
	data_copy.resize(int64_t(length) + 1);
	const uint64_t read = file->get_buffer(data_copy.ptrw(), length);
	length = read == UINT64_MAX ? 0 : read;
	data_copy.write[int64_t(length)] = 0;
	return adopt_copy();
}

Error XMLParser::open_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_V(p_buffer.is_empty(), ERR_INVALID_DATA);
	length = uint64_t(p_buffer.size());
	data_copy = p_buffer;
	data_copy.push_back(0);
	return adopt_copy();
}

Error XMLParser::_open_buffer(const uint8_t *p_buffer, size_t p_size) {
	ERR_FAIL_COND_V(p_size == 0, ERR_INVALID_DATA);
	ERR_FAIL_NULL_V(p_buffer, ERR_INVALID_DATA);
	data_copy.clear();
	length = p_size;
	data = p_buffer;
	P = data;
	current_line = 0;
	return OK;
}
