#pragma once

// The constant rows behind the translation server's locale tables: language,
// script and country names, the scripts of each language, plural rules, the
// locale renames and variants, the default scripts and countries of a few
// languages, and the native digits of the locales that have them. Texts are
// UTF-8; the server decodes them once into its hash maps.

#include <cstdint>

struct LocaleTextRow {
	const char *key;
	const char *value;
};

struct LocaleScriptInfoRow {
	const char *name;
	const char *script;
	const char *default_country;
	// Comma-separated.
	const char *supported_countries;
};

struct NumSystemRow {
	// Space-separated locale texts.
	const char *locales;
	// The digits 0 to 9, then the decimal separator.
	char32_t digits[11];
	const char32_t *percent_sign;
	const char32_t *exponent_lower;
	const char32_t *exponent_upper;
};

namespace Locales {

struct TextTable {
	const LocaleTextRow *rows;
	uint32_t count;
};

TextTable language_names();
TextTable script_names();
TextTable country_names();
// Language code to a space-separated list of script codes; a language may repeat.
TextTable language_scripts();
// Space-separated locale texts to one plural rule.
TextTable plural_rules();
TextTable language_renames();
TextTable country_renames();
// Lower-case variant to the language it belongs to.
TextTable variants();

const LocaleScriptInfoRow *script_info_rows(uint32_t &r_count);
const NumSystemRow *num_system_rows(uint32_t &r_count);

} // namespace Locales
