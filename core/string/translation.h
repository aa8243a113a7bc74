#pragma once

// Translation: the translated messages of one locale. Each (context, source)
// pair maps to one translated text, or to several plural forms chosen by the
// translation's plural rules. Nothing is locked: a translation is changed by
// one thread at a time, and a plural look-up writes the rules' result cache.

#include "core/io/resource.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class Dictionary;
class PluralRules;

class Translation : public Resource {
	ZVCLASS(Translation, Resource);

public:
	struct MessageKey {
		StringName msgctxt;
		StringName msgid;

		bool operator==(const MessageKey &p_key) const { return msgctxt == p_key.msgctxt && msgid == p_key.msgid; }
		// MurmurHash3 mixing of the two names' stored hashes.
		uint32_t hash() const;
	};

private:
	String locale = "en";
	HashMap<MessageKey, Vector<StringName>> message_map;
	mutable PluralRules *plural_rules_cache = nullptr;
	// Whether an extension class implements "_get_message" and "_get_plural_message".
	mutable void *override_slots[2] = {};

	// The answer of a script's or an extension class's look-up; false when none answered.
	bool _message_override(const StringName &p_src_text, const StringName &p_context, StringName &r_message) const;
	bool _plural_message_override(const StringName &p_src_text, const StringName &p_plural_text, int p_n,
								  const StringName &p_context, StringName &r_message) const;
	String plural_rules_override;

	PackedStringArray _get_translated_message_list_bind() const;
	void _add_plural_message_bind(const StringName &p_src_text, const PackedStringArray &p_plural_xlated_texts,
								  const StringName &p_context);
	void _clear_plural_rules() const;

protected:
	static void _bind_methods();

public:
	String base_extension() const override { return "translation"; }

	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }

	virtual PackedStringArray _get_message_list() const;
	virtual Dictionary _get_messages() const;
	virtual void _set_messages(const Dictionary &p_messages);
	virtual void add_message(const StringName &p_src_text, const StringName &p_xlated_text,
							 const StringName &p_context = StringName());
	virtual void add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts,
									const StringName &p_context = StringName());
	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = StringName()) const;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n,
										  const StringName &p_context = StringName()) const;
	virtual void erase_message(const StringName &p_src_text, const StringName &p_context = StringName());
	virtual void get_message_list(List<StringName> *r_messages) const;
	virtual int get_message_count() const;
	virtual Vector<String> get_translated_message_list() const;

	void set_plural_rules_override(const String &p_rules);
	String get_plural_rules_override() const { return plural_rules_override; }
	// The rules that apply to this translation, built on first need; never null.
	// The translation keeps ownership.
	PluralRules *resolve_plural_rules() const;

	Translation() = default;
	~Translation() override;
};
