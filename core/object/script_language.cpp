#include "core/object/script_language.h"

#include "core/object/class_db.h"

void ScriptLanguage::_bind_methods() {
	BIND_ENUM_CONSTANT(SCRIPT_NAME_CASING_AUTO);
	BIND_ENUM_CONSTANT(SCRIPT_NAME_CASING_PASCAL_CASE);
	BIND_ENUM_CONSTANT(SCRIPT_NAME_CASING_SNAKE_CASE);
	BIND_ENUM_CONSTANT(SCRIPT_NAME_CASING_KEBAB_CASE);
	BIND_ENUM_CONSTANT(SCRIPT_NAME_CASING_CAMEL_CASE);
}

Ref<Script> ScriptLanguage::make_template(const String &, const String &, const String &) const {
	return Ref<Script>();
}

Vector<ScriptLanguage::ScriptTemplate> ScriptLanguage::get_built_in_templates(const StringName &) const {
	return Vector<ScriptTemplate>();
}

TypedArray<int64_t> ScriptLanguage::CodeCompletionOption::get_option_characteristics(const String &p_typed_text) {
	if (!characteristics_outdated) {
		return characteristics;
	}
	characteristics.clear();
	if (p_typed_text.is_empty()) {
		characteristics.push_back(location);
	} else {
		characteristics.push_back(int64_t(matches.size()));
		const int32_t first_start = matches.is_empty() ? 0 : matches[0].first;
		characteristics.push_back(first_start != 0 ? 1 : 0);
		// The typed text is consumed once across all runs; positions past either
		// text (runs that do not come from matching it) count as mismatches.
		int64_t mismatches = 0;
		int typed_index = 0;
		for (const Pair<int32_t, int32_t> &match : matches) {
			for (int32_t i = 0; i < match.second; i++, typed_index++) {
				const int display_index = match.first + i;
				const bool in_range =
						typed_index < p_typed_text.length() && display_index >= 0 && display_index < display.length();
				if (!in_range || display[display_index] != p_typed_text[typed_index]) {
					mismatches++;
				}
			}
		}
		characteristics.push_back(mismatches);
		characteristics.push_back(location);
		characteristics.push_back(first_start);
	}
	characteristics_outdated = false;
	return characteristics;
}

TypedArray<int64_t> ScriptLanguage::CodeCompletionOption::get_option_cached_characteristics() const {
	if (characteristics_outdated) {
		WARN_PRINT("Characteristics are not up to date.");
	}
	return characteristics;
}

void ScriptLanguage::CodeCompletionOption::clear_characteristics() {
	characteristics = TypedArray<int64_t>();
}

// Outside languages fill these records as the 40-byte native structure
// "ScriptLanguageExtensionProfilingInfo": the layout is part of that interface.
static_assert(sizeof(ScriptLanguage::ProfilingInfo) == 40);
