#include "core/string/translation_server.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/translation.h"
#include "core/string/translation_server_tables.h"

TranslationServer *TranslationServer::singleton = nullptr;

namespace translation_server_local {

constexpr const char *PSEUDO = "internationalization/pseudolocalization/";

// The main domain's pseudolocalization settings in the order they are read.
void apply_pseudolocalization_settings(TranslationDomain *p_domain, bool p_define) {
	const auto value = [p_define](const char *p_name, const Variant &p_default) {
		const String key = String(PSEUDO) + p_name;
		return p_define ? GLOBAL_DEF(key, p_default) : GLOBAL_GET(key);
	};
	p_domain->set_pseudolocalization_accents_enabled(value("replace_with_accents", true));
	p_domain->set_pseudolocalization_double_vowels_enabled(value("double_vowels", false));
	p_domain->set_pseudolocalization_fake_bidi_enabled(value("fake_bidi", false));
	p_domain->set_pseudolocalization_override_enabled(value("override", false));
	p_domain->set_pseudolocalization_expansion_ratio(float(double(value("expansion_ratio", 0.0))));
	p_domain->set_pseudolocalization_prefix(value("prefix", "["));
	p_domain->set_pseudolocalization_suffix(value("suffix", "]"));
	p_domain->set_pseudolocalization_skip_placeholders_enabled(value("skip_placeholders", true));
}

} // namespace translation_server_local

TranslationServer::TranslationServer() {
	// A further instance made through the class database never replaces the
	// start-up one, which others hold and read.
	if (singleton == nullptr) {
		singleton = this;
	}
	locale_compare_cache = memnew(CompareCache);
	main_domain.instantiate();
	LocaleTables::get();
}

TranslationServer::~TranslationServer() {
	memdelete(locale_compare_cache);
	custom_domains.clear();
	main_domain.unref();
	if (singleton == this) {
		singleton = nullptr;
	}
}

void TranslationServer::_notify_translation_changed() {
	ResourceLoader::reload_translation_remapped_resources();
	const OS *os = OS::get_singleton();
	if (os && os->get_main_loop()) {
		os->get_main_loop()->notification(MainLoop::NOTIFICATION_TRANSLATION_CHANGED);
	}
}

void TranslationServer::set_locale(const String &p_locale) {
	ERR_FAIL_COND_MSG(p_locale.is_empty(), "Locale cannot be an empty string.");
	const String standardized = standardize_locale(p_locale, false);
	if (standardized == locale) {
		return;
	}
	locale = standardized;
	_notify_translation_changed();
}

String TranslationServer::get_tool_locale() {
	const Vector<Ref<Translation>> translations = main_domain->get_translation_list();
	Ref<Translation> best;
	int best_score = 0;
	for (const Ref<Translation> &translation : translations) {
		const int score = compare_locales(locale, translation->get_locale());
		if (score > 0 && score >= best_score) {
			best = translation;
			if (score == 10) {
				return locale;
			}
			best_score = score;
		}
	}
	return best.is_valid() ? best->get_locale() : fallback;
}

StringName TranslationServer::translate(const StringName &p_message, const StringName &p_context) const {
	return main_domain->translate(p_message, p_context);
}

StringName TranslationServer::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n,
											   const StringName &p_context) const {
	return main_domain->translate_plural(p_message, p_message_plural, p_n, p_context);
}

void TranslationServer::add_translation(const Ref<Translation> &p_translation) {
	main_domain->add_translation(p_translation);
}

void TranslationServer::remove_translation(const Ref<Translation> &p_translation) {
	main_domain->remove_translation(p_translation);
}

Ref<Translation> TranslationServer::get_translation_object(const String &p_locale) {
	return main_domain->get_translation_object(p_locale);
}

TypedArray<Translation> TranslationServer::_get_translations() const {
	return main_domain->get_translations();
}

TypedArray<Translation> TranslationServer::_find_translations(const String &p_locale, bool p_exact) const {
	return main_domain->find_translations(p_locale, p_exact);
}

bool TranslationServer::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	return main_domain->has_translation_for_locale(p_locale, p_exact);
}

bool TranslationServer::has_translation(const Ref<Translation> &p_translation) const {
	return main_domain->has_translation(p_translation);
}

void TranslationServer::clear() {
	main_domain->clear();
}

PackedStringArray TranslationServer::get_loaded_locales() const {
	PackedStringArray locales;
	for (const Ref<Translation> &translation : main_domain->get_translation_list()) {
		const String translation_locale = translation->get_locale();
		if (!locales.has(translation_locale)) {
			locales.push_back(translation_locale);
		}
	}
	return locales;
}

bool TranslationServer::has_domain(const StringName &p_domain) const {
	return p_domain == StringName() || custom_domains.has(p_domain);
}

Ref<TranslationDomain> TranslationServer::get_or_add_domain(const StringName &p_domain) {
	if (p_domain == StringName()) {
		return main_domain;
	}
	if (const Ref<TranslationDomain> *domain = custom_domains.getptr(p_domain)) {
		if (domain->is_valid()) {
			return *domain;
		}
		ERR_PRINT("Bug (please report): Found invalid translation domain.");
	}
	Ref<TranslationDomain> domain;
	domain.instantiate();
	custom_domains[p_domain] = domain;
	return domain;
}

void TranslationServer::remove_domain(const StringName &p_domain) {
	ERR_FAIL_COND_MSG(p_domain == StringName(), "Cannot remove main translation domain.");
	custom_domains.erase(p_domain);
}

bool TranslationServer::is_pseudolocalization_enabled() const {
	return main_domain->is_pseudolocalization_enabled();
}

void TranslationServer::set_pseudolocalization_enabled(bool p_enabled) {
	main_domain->set_pseudolocalization_enabled(p_enabled);
	_notify_translation_changed();
}

void TranslationServer::reload_pseudolocalization() {
	translation_server_local::apply_pseudolocalization_settings(main_domain.ptr(), false);
	_notify_translation_changed();
}

StringName TranslationServer::pseudolocalize(const StringName &p_message) const {
	return main_domain->pseudolocalize(p_message);
}

void TranslationServer::setup() {
	const String test = String(GLOBAL_DEF("internationalization/locale/test", "")).strip_edges();
	if (test.is_empty()) {
		const OS *os = OS::get_singleton();
		set_locale(os ? os->get_locale() : String("en"));
	} else {
		set_locale(test);
	}
	fallback = GLOBAL_DEF("internationalization/locale/fallback", "en");
	main_domain->set_pseudolocalization_enabled(
			GLOBAL_DEF(String(translation_server_local::PSEUDO) + "use_pseudolocalization", false));
	translation_server_local::apply_pseudolocalization_settings(main_domain.ptr(), true);
}

void TranslationServer::load_translations(const Ref<TranslationDomain> &p_domain) {
	ERR_FAIL_COND(p_domain.is_null());
	p_domain->clear();
	const String key = "internationalization/locale/translations";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(key)) {
		return;
	}
	const PackedStringArray paths = settings->get_setting_with_override(key);
	for (const String &path : paths) {
		const Ref<Translation> translation = ResourceLoader::load(path);
		if (translation.is_valid()) {
			p_domain->add_translation(translation);
		}
	}
}

void TranslationServer::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("set_locale", &TranslationServer::set_locale);
	ClassDB::bind_method("get_locale", &TranslationServer::get_locale);
	ClassDB::bind_method("get_tool_locale", &TranslationServer::get_tool_locale);
	ClassDB::bind_method("compare_locales", &TranslationServer::compare_locales);
	ClassDB::bind_method("standardize_locale", &TranslationServer::standardize_locale, false);
	ClassDB::bind_method("get_all_languages", &TranslationServer::get_all_languages);
	ClassDB::bind_method("get_language_name", &TranslationServer::get_language_name);
	ClassDB::bind_method("get_all_scripts", &TranslationServer::get_all_scripts);
	ClassDB::bind_method("get_script_name", &TranslationServer::get_script_name);
	ClassDB::bind_method("get_all_countries", &TranslationServer::get_all_countries);
	ClassDB::bind_method("get_country_name", &TranslationServer::get_country_name);
	ClassDB::bind_method("get_locale_name", &TranslationServer::get_locale_name);
	ClassDB::bind_method("get_plural_rules", &TranslationServer::get_plural_rules);
	ClassDB::bind_method("translate", &TranslationServer::translate, StringName());
	ClassDB::bind_method("translate_plural", &TranslationServer::translate_plural, StringName());
	ClassDB::bind_method("add_translation", &TranslationServer::add_translation);
	ClassDB::bind_method("remove_translation", &TranslationServer::remove_translation);
	ClassDB::bind_method("get_translation_object", &TranslationServer::get_translation_object);
	ClassDB::bind_method("get_translations", &TranslationServer::_get_translations);
	ClassDB::bind_method("find_translations", &TranslationServer::_find_translations);
	ClassDB::bind_method("has_translation_for_locale", &TranslationServer::has_translation_for_locale);
	ClassDB::bind_method("has_translation", &TranslationServer::has_translation);
	ClassDB::bind_method("has_domain", &TranslationServer::has_domain);
	ClassDB::bind_method("get_or_add_domain", &TranslationServer::get_or_add_domain);
	ClassDB::bind_method("remove_domain", &TranslationServer::remove_domain);
	ClassDB::bind_method("clear", &TranslationServer::clear);
	ClassDB::bind_method("get_loaded_locales", &TranslationServer::get_loaded_locales);
	ClassDB::bind_method("format_number", &TranslationServer::format_number);
	ClassDB::bind_method("get_percent_sign", &TranslationServer::get_percent_sign);
	ClassDB::bind_method("parse_number", &TranslationServer::parse_number);
	ClassDB::bind_method("is_pseudolocalization_enabled", &TranslationServer::is_pseudolocalization_enabled);
	ClassDB::bind_method("set_pseudolocalization_enabled", &TranslationServer::set_pseudolocalization_enabled);
	ClassDB::bind_method("reload_pseudolocalization", &TranslationServer::reload_pseudolocalization);
	ClassDB::bind_method("pseudolocalize", &TranslationServer::pseudolocalize);
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"),
						  "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");
	ClassDB::bind_compatibility_method("standardize_locale", &TranslationServer::_standardize_locale_compat);
}
