#pragma once

// TranslationServer: the process-wide owner of the current and fallback
// locales, the main and named translation domains, locale parsing and
// comparison, the locale name, plural-rule and native-digit tables, and the
// project's translation and pseudolocalization settings. It translates
// nothing itself: look-ups go to its domains.
//
// The locale tables are built once per process and read-only afterwards, so
// the parser and the table look-ups are safe on any thread. The locale and the
// domains are plain data changed from the main thread; the comparison cache
// has its own lock because loader threads and translating threads share it.

#include "core/object/object.h"
#include "core/string/translation_domain.h"
#include "core/templates/hash_map.h"

class Translation;

class TranslationServer : public Object {
	ZVCLASS(TranslationServer, Object);

	static TranslationServer *singleton;

	String locale = "en";
	String fallback;
	Ref<TranslationDomain> main_domain;
	HashMap<StringName, Ref<TranslationDomain>> custom_domains;
	// compare_locales results by "a|b", behind their own lock.
	struct CompareCache;
	CompareCache *locale_compare_cache = nullptr;

	void _notify_translation_changed();
	String _standardize_locale_compat(const String &p_locale) const { return standardize_locale(p_locale, false); }
	TypedArray<Translation> _get_translations() const;
	TypedArray<Translation> _find_translations(const String &p_locale, bool p_exact) const;

protected:
	static void _bind_methods();

public:
	// A locale text taken apart: language, then script, country and variant
	// when present. Parsing never fails; unusable elements are dropped.
	struct Locale {
		String language;
		String script;
		String country;
		String variant;

		Locale(const String &p_locale, bool p_add_defaults);
		// language, then "_" and each non-empty further field.
		operator String() const;
	};

	// Null when no server exists.
	static TranslationServer *get_singleton() { return singleton; }

	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }
	String get_fallback_locale() const { return fallback; }
	String get_tool_locale();

	int compare_locales(const String &p_locale_a, const String &p_locale_b) const;
	String standardize_locale(const String &p_locale, bool p_add_defaults = false) const;
	static bool locale_uses_script(const String &p_locale, const String &p_script);

	PackedStringArray get_all_languages() const;
	String get_language_name(const String &p_language) const;
	PackedStringArray get_all_scripts() const;
	String get_script_name(const String &p_script) const;
	PackedStringArray get_all_countries() const;
	String get_country_name(const String &p_country) const;
	String get_locale_name(const String &p_locale) const;
	String get_plural_rules(const String &p_locale) const { return get_plural_rules_for(p_locale); }
	// The plural rule text of a locale, or empty; needs no server instance.
	static String get_plural_rules_for(const String &p_locale);

	String format_number(const String &p_string, const String &p_locale) const;
	String parse_number(const String &p_string, const String &p_locale) const;
	String get_percent_sign(const String &p_locale) const;

	StringName translate(const StringName &p_message, const StringName &p_context = StringName()) const;
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n,
								const StringName &p_context = StringName()) const;
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	Ref<Translation> get_translation_object(const String &p_locale);
	bool has_translation_for_locale(const String &p_locale, bool p_exact) const;
	bool has_translation(const Ref<Translation> &p_translation) const;
	PackedStringArray get_loaded_locales() const;
	void clear();

	bool has_domain(const StringName &p_domain) const;
	Ref<TranslationDomain> get_or_add_domain(const StringName &p_domain);
	void remove_domain(const StringName &p_domain);
	Ref<TranslationDomain> get_main_domain() const { return main_domain; }

	bool is_pseudolocalization_enabled() const;
	void set_pseudolocalization_enabled(bool p_enabled);
	void reload_pseudolocalization();
	StringName pseudolocalize(const StringName &p_message) const;

	// Applies the project settings at start-up.
	void setup();
	// Fills the domain with the translations listed in the project settings.
	void load_translations(const Ref<TranslationDomain> &p_domain);

	TranslationServer();
	~TranslationServer() override;
};
