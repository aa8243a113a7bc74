#pragma once

// TranslationDomain: a named group of translations that answers look-ups for
// one locale at a time, choosing the translation whose locale fits best, with
// one fallback to the server's fallback locale, and that can pseudolocalize
// its results. Nothing is locked: callers that translate from several threads
// must not change the domain meanwhile.

#include "core/object/ref_counted.h"
#include "core/templates/hash_set.h"
#include "core/variant/typed_array.h"

class Translation;

class TranslationDomain : public RefCounted {
	ZVCLASS(TranslationDomain, RefCounted);

	struct RefHasher {
		static uint32_t hash(const Ref<Translation> &p_ref);
	};

	bool enabled = true;
	String locale_override;
	HashSet<Ref<Translation>, RefHasher> translations;
	bool pseudolocalization_enabled = false;
	bool pseudolocalization_accents_enabled = true;
	bool pseudolocalization_double_vowels_enabled = false;
	bool pseudolocalization_fake_bidi_enabled = false;
	bool pseudolocalization_override_enabled = false;
	bool pseudolocalization_skip_placeholders_enabled = true;
	float pseudolocalization_expansion_ratio = 0.0f;
	String pseudolocalization_prefix = "[";
	String pseudolocalization_suffix = "]";

	// The locale override or the server's locale.
	String _requested_locale() const;
	// The server's fallback locale when it is usable, else empty.
	static String _fallback_locale();

	String _double_vowels(const String &p_message) const;
	String _replace_with_accented_string(const String &p_message) const;
	String _wrap_with_fakebidi_characters(const String &p_message) const;
	String _get_override_string(const String &p_message) const;
	String _add_padding(const String &p_message, int p_length) const;

protected:
	static void _bind_methods();

public:
	// Score of a translation for a locale; 0 or less when it is no candidate.
	static int score(const String &p_locale, const Ref<Translation> &p_translation);
	// The message of the translation whose locale fits p_locale best; empty when none has it.
	StringName lookup_message(const String &p_locale, const StringName &p_message, const StringName &p_context) const;
	StringName lookup_plural_message(const String &p_locale, const StringName &p_message,
									 const StringName &p_message_plural, int p_n, const StringName &p_context) const;
	// Whether a format placeholder (%s, %c, %d, %o, %x, %X, %f) starts at p_position.
	static bool is_placeholder_at(const String &p_message, int p_position);
	Ref<Translation> get_translation_object(const String &p_locale) const;
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	void clear();
	TypedArray<Translation> get_translations() const;
	// The set in element order, for the server's own scans.
	Vector<Ref<Translation>> get_translation_list() const;
	bool has_translation(const Ref<Translation> &p_translation) const;
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	TypedArray<Translation> find_translations(const String &p_locale, bool p_exact) const;

	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n,
								const StringName &p_context = StringName()) const;

	String get_locale_override() const { return locale_override; }
	void set_locale_override(const String &p_locale);
	bool is_enabled() const { return enabled; }
	void set_enabled(bool p_enabled) { enabled = p_enabled; }

	bool is_pseudolocalization_enabled() const { return pseudolocalization_enabled; }
	void set_pseudolocalization_enabled(bool p_enabled) { pseudolocalization_enabled = p_enabled; }
	bool is_pseudolocalization_accents_enabled() const { return pseudolocalization_accents_enabled; }
	void set_pseudolocalization_accents_enabled(bool p_enabled) { pseudolocalization_accents_enabled = p_enabled; }
	bool is_pseudolocalization_double_vowels_enabled() const { return pseudolocalization_double_vowels_enabled; }
	void set_pseudolocalization_double_vowels_enabled(bool p_enabled) {
		pseudolocalization_double_vowels_enabled = p_enabled;
	}
	bool is_pseudolocalization_fake_bidi_enabled() const { return pseudolocalization_fake_bidi_enabled; }
	void set_pseudolocalization_fake_bidi_enabled(bool p_enabled) { pseudolocalization_fake_bidi_enabled = p_enabled; }
	bool is_pseudolocalization_override_enabled() const { return pseudolocalization_override_enabled; }
	void set_pseudolocalization_override_enabled(bool p_enabled) { pseudolocalization_override_enabled = p_enabled; }
	bool is_pseudolocalization_skip_placeholders_enabled() const {
		return pseudolocalization_skip_placeholders_enabled;
	}
	void set_pseudolocalization_skip_placeholders_enabled(bool p_enabled) {
		pseudolocalization_skip_placeholders_enabled = p_enabled;
	}
	float get_pseudolocalization_expansion_ratio() const { return pseudolocalization_expansion_ratio; }
	void set_pseudolocalization_expansion_ratio(float p_ratio) { pseudolocalization_expansion_ratio = p_ratio; }
	String get_pseudolocalization_prefix() const { return pseudolocalization_prefix; }
	void set_pseudolocalization_prefix(const String &p_prefix) { pseudolocalization_prefix = p_prefix; }
	String get_pseudolocalization_suffix() const { return pseudolocalization_suffix; }
	void set_pseudolocalization_suffix(const String &p_suffix) { pseudolocalization_suffix = p_suffix; }

	StringName pseudolocalize(const StringName &p_message) const;

	TranslationDomain() = default;
};
