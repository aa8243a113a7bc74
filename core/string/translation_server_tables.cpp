#include "core/string/translation_server_tables.h"

#include "core/string/locales.h"

namespace translation_server_tables_local {

void fill_map(HashMap<String, String> &r_map, const Locales::TextTable &p_table) {
	for (uint32_t i = 0; i < p_table.count; i++) {
		const String value = String::from_utf8(p_table.rows[i].value);
		if (!value.is_empty()) {
			r_map[String::from_utf8(p_table.rows[i].key)] = value;
		}
	}
}

void fill_script_info(Vector<LocaleTables::ScriptInfo> &r_info) {
	uint32_t count = 0;
	const LocaleScriptInfoRow *rows = Locales::script_info_rows(count);
	for (uint32_t i = 0; i < count; i++) {
		LocaleTables::ScriptInfo info;
		info.name = rows[i].name;
		info.script = rows[i].script;
		info.default_country = rows[i].default_country;
		for (const String &country : String(rows[i].supported_countries).split(",", false)) {
			info.supported_countries.insert(country);
		}
		r_info.push_back(info);
	}
}

// Rows of space-separated keys that all map to one value.
template <typename F>
void for_each_listed(const Locales::TextTable &p_table, F p_visit) {
	for (uint32_t i = 0; i < p_table.count; i++) {
		const String value = String::from_utf8(p_table.rows[i].value);
		for (const String &key : String(p_table.rows[i].key).split(" ")) {
			p_visit(key, value);
		}
	}
}

void build(LocaleTables *tables) {
	fill_map(tables->language_map, Locales::language_names());
	fill_script_info(tables->locale_script_info);
	fill_map(tables->script_map, Locales::script_names());
	fill_map(tables->variant_map, Locales::variants());
	fill_map(tables->language_rename_map, Locales::language_renames());
	const Locales::TextTable scripts = Locales::language_scripts();
	for (uint32_t i = 0; i < scripts.count; i++) {
		HashSet<String> &set = tables->language_script_map[scripts.rows[i].key];
		for (const String &script : String(scripts.rows[i].value).split(" ")) {
			set.insert(script);
		}
	}
	fill_map(tables->country_name_map, Locales::country_names());
	fill_map(tables->country_rename_map, Locales::country_renames());
	for_each_listed(Locales::plural_rules(),
					[tables](const String &p_key, const String &p_rule) { tables->plural_rules_map[p_key] = p_rule; });
	uint32_t count = 0;
	const NumSystemRow *rows = Locales::num_system_rows(count);
	for (uint32_t i = 0; i < count; i++) {
		for (const String &key : String(rows[i].locales).split(" ")) {
			tables->num_system_map[key] = int(i);
		}
	}
}

} // namespace translation_server_tables_local

const LocaleTables &LocaleTables::get() {
	// Built once, thread-safely, and kept for the life of the process.
	static const LocaleTables tables = [] {
		LocaleTables built;
		translation_server_tables_local::build(&built);
		return built;
	}();
	return tables;
}

const NumSystemRow &LocaleTables::num_system(int p_index) {
	uint32_t count = 0;
	return Locales::num_system_rows(count)[p_index];
}
