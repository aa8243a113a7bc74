#include "core/string/translation_domain.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/templates/hashfuncs.h"

uint32_t TranslationDomain::RefHasher::hash(const Ref<Translation> &p_ref) {
	return hash_one_uint64(uint64_t(uintptr_t(p_ref.ptr())));
}

int TranslationDomain::score(const String &p_locale, const Ref<Translation> &p_translation) {
	const TranslationServer *server = TranslationServer::get_singleton();
	ERR_FAIL_NULL_V(server, 0);
	return server->compare_locales(p_locale, p_translation->get_locale());
}

namespace translation_domain_local {

constexpr int EXACT_LOCALE_MATCH = 10;

// The best-locale walk: a translation is asked only while its score is at
// least the best so far; an empty answer leaves the best score as it was.
template <typename TranslationSet, typename Ask>
StringName best_answer(const TranslationSet &p_translations, const String &p_locale, Ask p_ask) {
	StringName result;
	int best = 0;
	for (const Ref<Translation> &translation : p_translations) {
		const int s = TranslationDomain::score(p_locale, translation);
		if (s <= 0 || s < best) {
			continue;
		}
		const StringName answer = p_ask(translation);
		if (answer.is_empty()) {
			continue;
		}
		result = answer;
		if (s == EXACT_LOCALE_MATCH) {
			break;
		}
		best = s;
	}
	return result;
}

} // namespace translation_domain_local

StringName TranslationDomain::lookup_message(const String &p_locale, const StringName &p_message,
											 const StringName &p_context) const {
	return translation_domain_local::best_answer(translations, p_locale, [&](const Ref<Translation> &p_translation) {
		return p_translation->get_message(p_message, p_context);
	});
}

StringName TranslationDomain::lookup_plural_message(const String &p_locale, const StringName &p_message,
													const StringName &p_message_plural, int p_n,
													const StringName &p_context) const {
	return translation_domain_local::best_answer(translations, p_locale, [&](const Ref<Translation> &p_translation) {
		return p_translation->get_plural_message(p_message, p_message_plural, p_n, p_context);
	});
}

bool TranslationDomain::is_placeholder_at(const String &p_message, int p_position) {
	if (p_position < 0 || p_position > p_message.length() - 2 || p_message[p_position] != '%') {
		return false;
	}
	const char32_t next = p_message[p_position + 1];
	return next == 's' || next == 'c' || next == 'd' || next == 'o' || next == 'x' || next == 'X' || next == 'f';
}

String TranslationDomain::_requested_locale() const {
	if (!locale_override.is_empty()) {
		return locale_override;
	}
	const TranslationServer *server = TranslationServer::get_singleton();
	return server ? server->get_locale() : String("en");
}

String TranslationDomain::_fallback_locale() {
	const TranslationServer *server = TranslationServer::get_singleton();
	const String fallback = server ? server->get_fallback_locale() : String();
	return fallback.length() >= 2 ? fallback : String();
}

StringName TranslationDomain::translate(const StringName &p_message, const StringName &p_context) const {
	if (!enabled) {
		return p_message;
	}
	StringName res = lookup_message(_requested_locale(), p_message, p_context);
	const String fallback = _fallback_locale();
	if (res.is_empty() && !fallback.is_empty()) {
		res = lookup_message(fallback, p_message, p_context);
	}
	const StringName &text = res.is_empty() ? p_message : res;
	return pseudolocalization_enabled ? pseudolocalize(text) : text;
}

StringName TranslationDomain::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n,
											   const StringName &p_context) const {
	const StringName &source = p_n == 1 ? p_message : p_message_plural;
	if (!enabled) {
		return source;
	}
	StringName res = lookup_plural_message(_requested_locale(), p_message, p_message_plural, p_n, p_context);
	const String fallback = _fallback_locale();
	if (res.is_empty() && !fallback.is_empty()) {
		res = lookup_plural_message(fallback, p_message, p_message_plural, p_n, p_context);
	}
	return res.is_empty() ? source : res;
}

Ref<Translation> TranslationDomain::get_translation_object(const String &p_locale) const {
	Ref<Translation> result;
	int best = 0;
	for (const Ref<Translation> &translation : translations) {
		const int s = score(p_locale, translation);
		if (s > 0 && s >= best) {
			result = translation;
			if (s == translation_domain_local::EXACT_LOCALE_MATCH) {
				break;
			}
			best = s;
		}
	}
	return result;
}

void TranslationDomain::add_translation(const Ref<Translation> &p_translation) {
	ERR_FAIL_COND_MSG(p_translation.is_null(), "Invalid translation provided.");
	translations.insert(p_translation);
}

void TranslationDomain::remove_translation(const Ref<Translation> &p_translation) {
	translations.erase(p_translation);
}

void TranslationDomain::clear() {
	translations.clear();
}

Vector<Ref<Translation>> TranslationDomain::get_translation_list() const {
	Vector<Ref<Translation>> list;
	for (const Ref<Translation> &translation : translations) {
		list.push_back(translation);
	}
	return list;
}

TypedArray<Translation> TranslationDomain::get_translations() const {
	TypedArray<Translation> result;
	for (const Ref<Translation> &translation : translations) {
		result.push_back(Variant(static_cast<const Object *>(translation.ptr())));
	}
	return result;
}

bool TranslationDomain::has_translation(const Ref<Translation> &p_translation) const {
	return translations.has(p_translation);
}

bool TranslationDomain::has_translation_for_locale(const String &p_locale, bool p_exact) const {
	for (const Ref<Translation> &translation : translations) {
		if (p_exact ? translation->get_locale() == p_locale : score(p_locale, translation) > 0) {
			return true;
		}
	}
	return false;
}

TypedArray<Translation> TranslationDomain::find_translations(const String &p_locale, bool p_exact) const {
	TypedArray<Translation> result;
	for (const Ref<Translation> &translation : translations) {
		if (p_exact ? translation->get_locale() == p_locale : score(p_locale, translation) > 0) {
			result.push_back(Variant(static_cast<const Object *>(translation.ptr())));
		}
	}
	return result;
}

void TranslationDomain::set_locale_override(const String &p_locale) {
	locale_override = p_locale.is_empty() ? String() : String(TranslationServer::Locale(p_locale, false));
}

void TranslationDomain::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("get_translation_object", &TranslationDomain::get_translation_object);
	ClassDB::bind_method("add_translation", &TranslationDomain::add_translation);
	ClassDB::bind_method("remove_translation", &TranslationDomain::remove_translation);
	ClassDB::bind_method("clear", &TranslationDomain::clear);
	ClassDB::bind_method("get_translations", &TranslationDomain::get_translations);
	ClassDB::bind_method("has_translation_for_locale", &TranslationDomain::has_translation_for_locale);
	ClassDB::bind_method("has_translation", &TranslationDomain::has_translation);
	ClassDB::bind_method("find_translations", &TranslationDomain::find_translations);
	ClassDB::bind_method("translate", &TranslationDomain::translate, StringName());
	ClassDB::bind_method("translate_plural", &TranslationDomain::translate_plural, StringName());
	ClassDB::bind_method("get_locale_override", &TranslationDomain::get_locale_override);
	ClassDB::bind_method("set_locale_override", &TranslationDomain::set_locale_override);
	// The switches and settings, each a getter/setter pair and a property.
#define ZV_DOMAIN_SETTING(m_type, m_name, m_getter, m_setter)                                                          \
	ClassDB::bind_method(#m_getter, &TranslationDomain::m_getter);                                                     \
	ClassDB::bind_method(#m_setter, &TranslationDomain::m_setter);
#define ZV_DOMAIN_SETTINGS(m_apply)                                                                                    \
	m_apply(BOOL, enabled, is_enabled, set_enabled) m_apply(                                                           \
			BOOL, pseudolocalization_enabled, is_pseudolocalization_enabled, set_pseudolocalization_enabled)           \
			m_apply(BOOL, pseudolocalization_accents_enabled, is_pseudolocalization_accents_enabled,                   \
					set_pseudolocalization_accents_enabled) m_apply(BOOL, pseudolocalization_double_vowels_enabled,    \
																	is_pseudolocalization_double_vowels_enabled,       \
																	set_pseudolocalization_double_vowels_enabled)      \
					m_apply(BOOL, pseudolocalization_fake_bidi_enabled, is_pseudolocalization_fake_bidi_enabled,       \
							set_pseudolocalization_fake_bidi_enabled)                                                  \
							m_apply(BOOL, pseudolocalization_override_enabled, is_pseudolocalization_override_enabled, \
									set_pseudolocalization_override_enabled)                                           \
									m_apply(BOOL, pseudolocalization_skip_placeholders_enabled,                        \
											is_pseudolocalization_skip_placeholders_enabled,                           \
											set_pseudolocalization_skip_placeholders_enabled)                          \
											m_apply(FLOAT, pseudolocalization_expansion_ratio,                         \
													get_pseudolocalization_expansion_ratio,                            \
													set_pseudolocalization_expansion_ratio)                            \
													m_apply(STRING, pseudolocalization_prefix,                         \
															get_pseudolocalization_prefix,                             \
															set_pseudolocalization_prefix)                             \
															m_apply(STRING, pseudolocalization_suffix,                 \
																	get_pseudolocalization_suffix,                     \
																	set_pseudolocalization_suffix)
	ZV_DOMAIN_SETTINGS(ZV_DOMAIN_SETTING)
	ClassDB::bind_method("pseudolocalize", &TranslationDomain::pseudolocalize);
#define ZV_DOMAIN_PROPERTY(m_type, m_name, m_getter, m_setter)                                                         \
	ClassDB::add_property(cls, PropertyInfo(Variant::m_type, #m_name), #m_setter, #m_getter);
	ZV_DOMAIN_SETTINGS(ZV_DOMAIN_PROPERTY)
#undef ZV_DOMAIN_PROPERTY
#undef ZV_DOMAIN_SETTINGS
#undef ZV_DOMAIN_SETTING
}
