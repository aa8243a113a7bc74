// The text form of a message catalogue: a line-driven state machine that adds
// each entry to the translation as soon as it is complete.

#include "core/io/file_access.h"
#include "core/io/translation_loader_po.h"
#include "core/string/plural_rules.h"
#include "core/string/translation.h"

namespace translation_loader_po_text_local {

// More plural forms than any language has; a header asking for more is refused
// before the forms are allocated.
constexpr int MAX_PLURAL_FORMS = 100;

enum Status {
	STATUS_NONE,
	STATUS_READING_ID,
	STATUS_READING_STRING,
	STATUS_READING_CONTEXT,
	STATUS_READING_PLURAL,
};

struct PoReader {
	Ref<Translation> translation;
	String path;
	Status status = STATUS_NONE;
	String msg_id;
	String msg_str;
	String msg_context;
	Vector<String> msgs_plural;
	String config;
	int plural_forms = 0;
	int plural_index = -1;
	int line = 1;
	bool entered_context = false;
	bool skip_this = false;
	bool skip_next = false;

	// Adds the pending entry; false after a report when its plural forms are wrong.
	bool commit() {
		if (status == STATUS_READING_STRING) {
			translation->add_message(msg_id, msg_str, msg_context);
		} else if (status == STATUS_READING_PLURAL) {
			ERR_FAIL_COND_V_MSG(
					plural_index != plural_forms - 1, false,
					vformat("Number of 'msgstr[]' doesn't match with number of plural forms: %s:%d.", path, line));
			translation->add_plural_message(msg_id, msgs_plural, msg_context);
		}
		return true;
	}

	bool read_context(String &r_line) {
		ERR_FAIL_COND_V_MSG(status != STATUS_READING_STRING && status != STATUS_READING_PLURAL, false,
							vformat("Unexpected 'msgctxt', was expecting 'msgid_plural' or 'msgstr' before "
									"'msgctxt' while parsing: %s:%d.",
									path, line));
		if (!skip_this && !msg_id.is_empty() && !commit()) {
			return false;
		}
		msg_context = String();
		r_line = r_line.substr(7).strip_edges();
		status = STATUS_READING_CONTEXT;
		entered_context = true;
		return true;
	}

	bool read_plural_id(String &r_line) {
		ERR_FAIL_COND_V_MSG(plural_forms == 0, false,
							vformat("PO file uses 'msgid_plural' but 'Plural-Forms' is invalid or missing in header: "
									"%s:%d.",
									path, line));
		ERR_FAIL_COND_V_MSG(status != STATUS_READING_ID, false,
							vformat("Unexpected 'msgid_plural', was expecting 'msgid' before 'msgid_plural' while "
									"parsing: %s:%d.",
									path, line));
		r_line = r_line.substr(12).strip_edges();
		plural_index = -1;
		msgs_plural.clear();
		msgs_plural.resize(plural_forms);
		status = STATUS_READING_PLURAL;
		return true;
	}

	bool take_header() {
		config = msg_str;
		if (config.find("Plural-Forms") == -1) {
			return true;
		}
		translation->set_plural_rules_override(TranslationLoaderPO::plural_rule_line(config));
		plural_forms = translation->resolve_plural_rules()->get_nplurals();
		ERR_FAIL_COND_V_MSG(plural_forms > MAX_PLURAL_FORMS, false,
							vformat("Too many plural forms (%d) in header: %s:%d.", plural_forms, path, line));
		return true;
	}

	bool read_id(String &r_line) {
		ERR_FAIL_COND_V_MSG(status == STATUS_READING_ID, false,
							vformat("Unexpected 'msgid', was expecting 'msgstr' while parsing: %s:%d.", path, line));
		if (!msg_id.is_empty()) {
			if (!skip_this && !entered_context && !commit()) {
				return false;
			}
		} else if (config.is_empty() && !take_header()) {
			return false;
		}
		r_line = r_line.substr(5).strip_edges();
		status = STATUS_READING_ID;
		if (!entered_context) {
			msg_context = String();
		}
		msg_id = String();
		msg_str = String();
		skip_this = skip_next;
		skip_next = false;
		entered_context = false;
		return true;
	}

	bool read_translated(String &r_line) {
		if (r_line.begins_with("msgstr[")) {
			ERR_FAIL_COND_V_MSG(status != STATUS_READING_PLURAL, false,
								vformat("Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while "
										"parsing: %s:%d.",
										path, line));
			plural_index++;
			r_line = r_line.substr(9).strip_edges();
		} else if (r_line.begins_with("msgstr")) {
			ERR_FAIL_COND_V_MSG(status != STATUS_READING_ID, false,
								vformat("Unexpected 'msgstr', was expecting 'msgid' before 'msgstr' while parsing: "
										"%s:%d.",
										path, line));
			r_line = r_line.substr(6).strip_edges();
			status = STATUS_READING_STRING;
		}
		return true;
	}

	// The text of a quoted string, appended to the piece the state selects.
	bool read_quoted(const String &p_line) {
		ERR_FAIL_COND_V_MSG(!p_line.begins_with("\"") || status == STATUS_NONE, false,
							vformat("Invalid line '%s' while parsing: %s:%d.", p_line, path, line));
		int end_pos = -1;
		for (int i = 1; i < p_line.length(); i++) {
			if (p_line[i] == '\\') {
				i++;
			} else if (p_line[i] == '"') {
				end_pos = i;
				break;
			}
		}
		ERR_FAIL_COND_V_MSG(end_pos == -1, false,
							vformat("Expected '\"' at end of message while parsing: %s:%d.", path, line));
		const String text = p_line.substr(1, end_pos - 1).c_unescape();
		switch (status) {
			case STATUS_READING_ID:
				msg_id += text;
				break;
			case STATUS_READING_STRING:
				msg_str += text;
				break;
			case STATUS_READING_CONTEXT:
				msg_context += text;
				break;
			case STATUS_READING_PLURAL:
				if (plural_index >= 0) {
					ERR_FAIL_COND_V_MSG(plural_index >= plural_forms, false,
										vformat("Unexpected plural form while parsing: %s:%d.", path, line));
					msgs_plural.write[plural_index] += text;
				}
				break;
			case STATUS_NONE:
				break;
		}
		return true;
	}

	bool read_line(String p_line) {
		if (p_line.begins_with("msgctxt") && !read_context(p_line)) {
			return false;
		}
		if (p_line.begins_with("msgid_plural")) {
			if (!read_plural_id(p_line)) {
				return false;
			}
		} else if (p_line.begins_with("msgid") && !read_id(p_line)) {
			return false;
		}
		if (!read_translated(p_line)) {
			return false;
		}
		if (p_line.is_empty() || p_line.begins_with("#")) {
			skip_next = skip_next || p_line.find("fuzzy") != -1;
			return true;
		}
		return read_quoted(p_line);
	}

	bool end_of_text() {
		if (status == STATUS_READING_STRING) {
			if (msg_id.is_empty()) {
				if (config.is_empty()) {
					config = msg_str;
				}
			} else if (!skip_this) {
				translation->add_message(msg_id, msg_str, msg_context);
			}
		} else if (status == STATUS_READING_PLURAL && !msg_id.is_empty() && !skip_this) {
			return commit();
		}
		return true;
	}

	bool run(const Ref<FileAccess> &p_file) {
		while (true) {
			const String l = p_file->get_line().strip_edges();
			const bool is_eof = p_file->eof_reached();
			if (is_eof && l.is_empty()) {
				const bool inside_entry = status == STATUS_READING_ID || status == STATUS_READING_CONTEXT ||
										  (status == STATUS_READING_PLURAL && plural_index != plural_forms - 1);
				ERR_FAIL_COND_V_MSG(inside_entry, false,
									vformat("Unexpected EOF while reading PO file at: %s:%d.", path, line));
				return end_of_text();
			}
			if (!read_line(l)) {
				return false;
			}
			line++;
			if (is_eof) {
				return end_of_text();
			}
		}
	}
};

} // namespace translation_loader_po_text_local

Ref<Resource> TranslationLoaderPO::load_po(const Ref<FileAccess> &p_file, Error *r_error) {
	translation_loader_po_text_local::PoReader reader;
	reader.translation.instantiate();
	reader.path = p_file->get_path();
	if (!reader.run(p_file)) {
		return Ref<Resource>();
	}
	return finish(reader.translation, reader.config, reader.path, r_error);
}
