// Locale texts: parsing, standardising, comparing, and the name and
// plural-rule look-ups over the process-wide tables.

#include "core/string/translation_server.h"
#include "core/string/translation_server_tables.h"

namespace translation_server_locale_local {

bool is_upper(char32_t p_char) {
	return p_char >= 'A' && p_char <= 'Z';
}

bool is_lower(char32_t p_char) {
	return p_char >= 'a' && p_char <= 'z';
}

bool is_script_code(const String &p_text) {
	return p_text.length() == 4 && is_upper(p_text[0]) && is_lower(p_text[1]) && is_lower(p_text[2]) &&
		   is_lower(p_text[3]);
}

bool is_country_code(const String &p_text) {
	return p_text.length() == 2 && is_upper(p_text[0]) && is_upper(p_text[1]);
}

// The lower-case element when it is a variant of the language, else empty.
String variant_of(const LocaleTables &p_tables, const String &p_element, const String &p_language) {
	const String lower = p_element.to_lower();
	const String *language = p_tables.variant_map.getptr(lower);
	return language && *language == p_language ? lower : String();
}

void apply_modifiers(const LocaleTables &p_tables, const String &p_modifiers, TranslationServer::Locale &r_locale) {
	static const char *const SCRIPT_MODIFIERS[][2] = {{"cyrillic", "Cyrl"}, {"latin", "Latn"}, {"devanagari", "Deva"}};
	for (const String &piece : p_modifiers.split(";")) {
		const String modifier = piece.to_lower();
		for (const auto &script_modifier : SCRIPT_MODIFIERS) {
			if (modifier == script_modifier[0]) {
				r_locale.script = script_modifier[1];
				return;
			}
		}
		const String *language = p_tables.variant_map.getptr(modifier);
		if (language && *language == r_locale.language) {
			r_locale.variant = modifier;
		}
	}
}

void add_default_script_and_country(const LocaleTables &p_tables, TranslationServer::Locale &r_locale) {
	if (r_locale.script.is_empty()) {
		for (const LocaleTables::ScriptInfo &info : p_tables.locale_script_info) {
			if (info.name == r_locale.language &&
				(r_locale.country.is_empty() || info.supported_countries.has(r_locale.country))) {
				r_locale.script = info.script;
				break;
			}
		}
	}
	if (!r_locale.script.is_empty() && r_locale.country.is_empty()) {
		for (const LocaleTables::ScriptInfo &info : p_tables.locale_script_info) {
			if (info.name == r_locale.language && info.script == r_locale.script) {
				r_locale.country = info.default_country;
				break;
			}
		}
	}
}

String name_or_code(const HashMap<String, String> &p_map, const String &p_code) {
	const String *name = p_map.getptr(p_code);
	return name ? *name : p_code;
}

PackedStringArray keys_of(const HashMap<String, String> &p_map) {
	PackedStringArray keys;
	for (const KeyValue<String, String> &entry : p_map) {
		keys.push_back(entry.key);
	}
	return keys;
}

int score_locales(const TranslationServer::Locale &p_a, const TranslationServer::Locale &p_b) {
	if (p_a.language == p_b.language && p_a.script == p_b.script && p_a.country == p_b.country &&
		p_a.variant == p_b.variant) {
		return 10;
	}
	if (p_a.language != p_b.language) {
		return 0;
	}
	int score = 5;
	if (!p_a.script.is_empty() && !p_b.script.is_empty()) {
		score = p_a.script == p_b.script ? 6 : 4;
	}
	if (!p_a.country.is_empty() && !p_b.country.is_empty()) {
		score += p_a.country == p_b.country ? 1 : -1;
	}
	if (!p_a.variant.is_empty() && !p_b.variant.is_empty()) {
		score += p_a.variant == p_b.variant ? 1 : -1;
	}
	return score;
}

} // namespace translation_server_locale_local

TranslationServer::Locale::Locale(const String &p_locale, bool p_add_defaults) {
	using namespace translation_server_locale_local;
	const LocaleTables &tables = LocaleTables::get();
	const String text = p_locale.replace("-", "_");
	const int at = text.find_char('@');
	const Vector<String> elements = (at == -1 ? text : text.substr(0, at)).split("_");
	language = elements.is_empty() ? String() : elements[0];
	if (elements.size() >= 2) {
		if (is_script_code(elements[1])) {
			script = elements[1];
		}
		if (is_country_code(elements[1])) {
			country = elements[1];
		}
	}
	if (elements.size() >= 3) {
		if (is_country_code(elements[2])) {
			country = elements[2];
		} else {
			variant = variant_of(tables, elements[2], language);
		}
	}
	if (elements.size() >= 4) {
		variant = variant_of(tables, elements[3], language);
	}
	if (at != -1) {
		const int next = text.find_char('@', at + 1);
		apply_modifiers(tables, text.substr(at + 1, next == -1 ? -1 : next - at - 1), *this);
	}
	if (const String *renamed = tables.language_rename_map.getptr(language)) {
		language = *renamed;
	}
	if (const String *renamed = tables.country_rename_map.getptr(country)) {
		country = *renamed;
	}
	if (!script.is_empty() && !tables.script_map.has(script)) {
		script = String();
	}
	if (p_add_defaults) {
		add_default_script_and_country(tables, *this);
	}
}

TranslationServer::Locale::operator String() const {
	String out = language;
	for (const String *field : {&script, &country, &variant}) {
		if (!field->is_empty()) {
			out += "_" + *field;
		}
	}
	return out;
}

String TranslationServer::standardize_locale(const String &p_locale, bool p_add_defaults) const {
	return Locale(p_locale, p_add_defaults);
}

int TranslationServer::compare_locales(const String &p_locale_a, const String &p_locale_b) const {
	if (p_locale_a == p_locale_b) {
		return 10;
	}
	const String key = p_locale_a + "|" + p_locale_b;
	{
		MutexLock lock(locale_compare_cache->lock);
		if (const int *cached = locale_compare_cache->scores.getptr(key)) {
			return *cached;
		}
	}
	const int score =
			translation_server_locale_local::score_locales(Locale(p_locale_a, true), Locale(p_locale_b, true));
	MutexLock lock(locale_compare_cache->lock);
	locale_compare_cache->scores[key] = score;
	return score;
}

bool TranslationServer::locale_uses_script(const String &p_locale, const String &p_script) {
	const Locale parsed(p_locale, true);
	if (parsed.script == p_script) {
		return true;
	}
	const HashSet<String> *scripts = LocaleTables::get().language_script_map.getptr(parsed.language);
	return scripts && scripts->has(p_script);
}

PackedStringArray TranslationServer::get_all_languages() const {
	return translation_server_locale_local::keys_of(LocaleTables::get().language_map);
}

String TranslationServer::get_language_name(const String &p_language) const {
	return translation_server_locale_local::name_or_code(LocaleTables::get().language_map, p_language);
}

PackedStringArray TranslationServer::get_all_scripts() const {
	return translation_server_locale_local::keys_of(LocaleTables::get().script_map);
}

String TranslationServer::get_script_name(const String &p_script) const {
	return translation_server_locale_local::name_or_code(LocaleTables::get().script_map, p_script);
}

PackedStringArray TranslationServer::get_all_countries() const {
	return translation_server_locale_local::keys_of(LocaleTables::get().country_name_map);
}

String TranslationServer::get_country_name(const String &p_country) const {
	return translation_server_locale_local::name_or_code(LocaleTables::get().country_name_map, p_country);
}

String TranslationServer::get_locale_name(const String &p_locale) const {
	using namespace translation_server_locale_local;
	const Vector<String> pieces = standardize_locale(p_locale, false).split("_");
	String script;
	String country;
	if (pieces.size() >= 2) {
		script = is_script_code(pieces[1]) ? pieces[1] : String();
		country = is_country_code(pieces[1]) ? pieces[1] : String();
	}
	if (pieces.size() >= 3 && is_country_code(pieces[2])) {
		country = pieces[2];
	}
	String name = get_language_name(pieces[0]);
	if (!script.is_empty()) {
		name += " (" + get_script_name(script) + ")";
	}
	if (!country.is_empty()) {
		name += ", " + get_country_name(country);
	}
	return name;
}

String TranslationServer::get_plural_rules_for(const String &p_locale) {
	const HashMap<String, String> &rules = LocaleTables::get().plural_rules_map;
	if (const String *rule = rules.getptr(p_locale)) {
		return *rule;
	}
	const Locale parsed(p_locale, false);
	if (!parsed.country.is_empty()) {
		if (const String *rule = rules.getptr(parsed.language + "_" + parsed.country)) {
			return *rule;
		}
	}
	const String *rule = rules.getptr(parsed.language);
	return rule ? *rule : String();
}
