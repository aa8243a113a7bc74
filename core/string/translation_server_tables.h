#pragma once

// The translation server's process-wide locale tables, decoded once from the
// constant rows on first use and read-only afterwards.

#include "core/os/mutex.h"
#include "core/string/translation_server.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

struct NumSystemRow;

struct LocaleTables {
	struct ScriptInfo {
		String name;
		String script;
		String default_country;
		HashSet<String> supported_countries;
	};

	HashMap<String, String> language_map;
	Vector<ScriptInfo> locale_script_info;
	HashMap<String, String> script_map;
	HashMap<String, String> variant_map;
	HashMap<String, String> language_rename_map;
	HashMap<String, HashSet<String>> language_script_map;
	HashMap<String, String> country_name_map;
	HashMap<String, String> country_rename_map;
	HashMap<String, String> plural_rules_map;
	HashMap<String, int> num_system_map;

	static const LocaleTables &get();
	static const NumSystemRow &num_system(int p_index);
};

struct TranslationServer::CompareCache {
	Mutex lock;
	HashMap<String, int> scores;
};
