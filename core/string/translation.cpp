#include "core/string/translation.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_virtual_dispatch.h"
#include "core/string/plural_rules.h"
#include "core/string/translation_server.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace translation_local {

constexpr const char *DEFAULT_PLURAL_RULES = "nplurals=2; plural=(n != 1);";

// A value of the stored form as a name: names unchanged, texts interned, the
// empty name for anything else.
StringName to_name(const Variant &p_value) {
	if (p_value.get_type() == Variant::STRING_NAME) {
		return p_value;
	}
	if (p_value.get_type() == Variant::STRING) {
		return StringName(String(p_value));
	}
	return StringName();
}

void check_for_incompatibility(const String &p_msgctxt, const String &p_msgid) {
	if (p_msgctxt.is_empty() && p_msgid.is_empty()) {
		WARN_PRINT("Both context and the untranslated string are empty. This may cause issues with the translation "
				   "system and external tools.");
		return;
	}
	if (!p_msgctxt.is_empty() && p_msgctxt.find_char(0x04) != -1) {
		WARN_PRINT(vformat("Found EOT character (0x04) within context '%s'. This may cause issues with the "
						   "translation system and external tools.",
						   p_msgctxt));
	}
	if (p_msgid.find_char(0x04) != -1) {
		WARN_PRINT(vformat("Found EOT character (0x04) within untranslated string '%s'. This may cause issues with "
						   "the translation system and external tools.",
						   p_msgid));
	}
}

} // namespace translation_local

uint32_t Translation::MessageKey::hash() const {
	uint32_t h = hash_murmur3_one_32(msgctxt.hash(), 0x07F07C65);
	h = hash_murmur3_one_32(msgid.hash(), h);
	return hash_fmix32(h);
}

Translation::~Translation() {
	_clear_plural_rules();
}

void Translation::_clear_plural_rules() const {
	if (plural_rules_cache) {
		memdelete(plural_rules_cache);
		plural_rules_cache = nullptr;
	}
}

void Translation::set_locale(const String &p_locale) {
	locale = TranslationServer::Locale(p_locale, false);
	if (plural_rules_override.is_empty()) {
		_clear_plural_rules();
	}
}

void Translation::set_plural_rules_override(const String &p_rules) {
	plural_rules_override = p_rules;
	_clear_plural_rules();
}

PluralRules *Translation::resolve_plural_rules() const {
	if (plural_rules_cache) {
		return plural_rules_cache;
	}
	if (!plural_rules_override.is_empty()) {
		plural_rules_cache = PluralRules::parse(plural_rules_override);
	}
	if (!plural_rules_cache) {
		const String rules = TranslationServer::get_plural_rules_for(locale);
		if (!rules.is_empty()) {
			plural_rules_cache = PluralRules::parse(rules);
		}
	}
	if (!plural_rules_cache) {
		plural_rules_cache = PluralRules::parse(translation_local::DEFAULT_PLURAL_RULES);
	}
	return plural_rules_cache;
}

void Translation::add_message(const StringName &p_src_text, const StringName &p_xlated_text,
							  const StringName &p_context) {
	translation_local::check_for_incompatibility(p_context, p_src_text);
	Vector<StringName> forms;
	forms.push_back(p_xlated_text);
	message_map[{p_context, p_src_text}] = forms;
}

void Translation::add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts,
									 const StringName &p_context) {
	ERR_FAIL_COND_MSG(p_plural_xlated_texts.is_empty(), "Parameter vector p_plural_xlated_texts passed in is empty.");
	Vector<StringName> forms;
	for (const String &text : p_plural_xlated_texts) {
		forms.push_back(StringName(text));
	}
	translation_local::check_for_incompatibility(p_context, p_src_text);
	message_map[{p_context, p_src_text}] = forms;
}

void Translation::_add_plural_message_bind(const StringName &p_src_text, const PackedStringArray &p_plural_xlated_texts,
										   const StringName &p_context) {
	add_plural_message(p_src_text, p_plural_xlated_texts, p_context);
}

namespace translation_local {

// A script override's answer as a message: a name unchanged, a text interned,
// any other value the empty name.
StringName to_message(const Variant &p_value) {
	const Variant::Type type = p_value.get_type();
	return type == Variant::STRING_NAME || type == Variant::STRING ? StringName(p_value) : StringName();
}

// Calls p_name on the script instance; false when it did not run.
bool call_script_override(ScriptInstance *p_instance, const StringName &p_name, const Variant **p_args, int p_count,
						  StringName &r_message) {
	Callable::CallError error;
	const Variant result = p_instance->callp(p_name, p_args, p_count, error);
	if (error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_message = to_message(result);
	return true;
}

constexpr uint32_t OVERRIDE_FLAGS = METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST;

} // namespace translation_local

bool Translation::_message_override(const StringName &p_src_text, const StringName &p_context,
									StringName &r_message) const {
	static const StringName name("_get_message", true);
	if (ScriptInstance *instance = get_script_instance()) {
		const Variant src_text = p_src_text;
		const Variant context = p_context;
		const Variant *args[2] = {&src_text, &context};
		if (translation_local::call_script_override(instance, name, args, 2, r_message)) {
			return true;
		}
	}
	return _get_extension() != nullptr &&
		   ScriptVirtual<StringName, StringName, StringName>::call(
				   this, name, translation_local::OVERRIDE_FLAGS, override_slots[0], &r_message, p_src_text, p_context);
}

bool Translation::_plural_message_override(const StringName &p_src_text, const StringName &p_plural_text, int p_n,
										   const StringName &p_context, StringName &r_message) const {
	static const StringName name("_get_plural_message", true);
	if (ScriptInstance *instance = get_script_instance()) {
		const Variant src_text = p_src_text;
		const Variant plural_text = p_plural_text;
		const Variant n = p_n;
		const Variant context = p_context;
		const Variant *args[4] = {&src_text, &plural_text, &n, &context};
		if (translation_local::call_script_override(instance, name, args, 4, r_message)) {
			return true;
		}
	}
	return _get_extension() != nullptr && ScriptVirtual<StringName, StringName, StringName, int, StringName>::call(
												  this, name, translation_local::OVERRIDE_FLAGS, override_slots[1],
												  &r_message, p_src_text, p_plural_text, p_n, p_context);
}

StringName Translation::get_message(const StringName &p_src_text, const StringName &p_context) const {
	StringName message;
	if (_message_override(p_src_text, p_context, message)) {
		return message;
	}
	const Vector<StringName> *forms = message_map.getptr({p_context, p_src_text});
	return forms ? (*forms)[0] : StringName();
}

StringName Translation::get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n,
										   const StringName &p_context) const {
	StringName message;
	if (_plural_message_override(p_src_text, p_plural_text, p_n, p_context, message)) {
		return message;
	}
	ERR_FAIL_COND_V_MSG(p_n < 0, StringName(),
						"N passed into translation to get a plural message should not be negative. For negative "
						"numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for "
						"details on translating negative numbers.");
	const Vector<StringName> *msgstrs = message_map.getptr({p_context, p_src_text});
	if (!msgstrs) {
		return StringName();
	}
	const int index = resolve_plural_rules()->evaluate(p_n);
	ERR_FAIL_INDEX_V_MSG(index, msgstrs->size(), StringName(),
						 "Plural index returned or number of plural translations is not valid.");
	return (*msgstrs)[index];
}

void Translation::erase_message(const StringName &p_src_text, const StringName &p_context) {
	message_map.erase({p_context, p_src_text});
}

void Translation::get_message_list(List<StringName> *r_messages) const {
	for (const KeyValue<MessageKey, Vector<StringName>> &entry : message_map) {
		if (entry.key.msgctxt.is_empty()) {
			r_messages->push_back(entry.key.msgid);
		} else {
			r_messages->push_back(StringName(vformat("%s%s%s", entry.key.msgctxt, String::chr(0x04), entry.key.msgid)));
		}
	}
}

PackedStringArray Translation::_get_message_list() const {
	List<StringName> names;
	get_message_list(&names);
	PackedStringArray result;
	for (const StringName &name : names) {
		result.push_back(name);
	}
	return result;
}

int Translation::get_message_count() const {
	return message_map.size();
}

Vector<String> Translation::get_translated_message_list() const {
	Vector<String> result;
	for (const KeyValue<MessageKey, Vector<StringName>> &entry : message_map) {
		for (const StringName &form : entry.value) {
			result.push_back(form);
		}
	}
	return result;
}

PackedStringArray Translation::_get_translated_message_list_bind() const {
	return get_translated_message_list();
}

Dictionary Translation::_get_messages() const {
	Dictionary result;
	for (const KeyValue<MessageKey, Vector<StringName>> &entry : message_map) {
		Array key;
		key.push_back(entry.key.msgctxt);
		key.push_back(entry.key.msgid);
		Array forms;
		for (const StringName &form : entry.value) {
			forms.push_back(form);
		}
		result[key] = forms;
	}
	return result;
}

void Translation::_set_messages(const Dictionary &p_messages) {
	message_map.clear();
	const Array keys = p_messages.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Variant &key = keys[i];
		const Variant value = p_messages[key];
		if (key.get_type() == Variant::STRING || key.get_type() == Variant::STRING_NAME) {
			add_message(translation_local::to_name(key), translation_local::to_name(value));
			continue;
		}
		if (key.get_type() != Variant::ARRAY) {
			WARN_PRINT(vformat("Invalid key type in messages dictionary: %s.", Variant::get_type_name(key.get_type())));
			continue;
		}
		const Array key_array = key;
		// A key that cannot name both a context and a source text is refused.
		ERR_CONTINUE_MSG(key_array.size() < 2,
						 vformat("Invalid key in messages dictionary: expected [context, source text], got %s.", key));
		const StringName msgctxt = translation_local::to_name(key_array[0]);
		const StringName msgid = translation_local::to_name(key_array[1]);
		const Array storage_value =
				value.get_type() >= Variant::ARRAY && value.get_type() <= Variant::PACKED_VECTOR4_ARRAY ? Array(value)
																										: Array();
		ERR_CONTINUE_MSG(
				storage_value.is_empty(),
				vformat("No translated strings for untranslated string '%s' with context '%s'.", msgid, msgctxt));
		Vector<StringName> forms;
		for (int j = 0; j < storage_value.size(); j++) {
			forms.push_back(translation_local::to_name(storage_value[j]));
		}
		translation_local::check_for_incompatibility(msgctxt, msgid);
		message_map[{msgctxt, msgid}] = forms;
	}
}

void Translation::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("set_locale", &Translation::set_locale);
	ClassDB::bind_method("get_locale", &Translation::get_locale);
	ClassDB::bind_method("add_message", &Translation::add_message, StringName());
	ClassDB::bind_method("add_plural_message", &Translation::_add_plural_message_bind, StringName());
	ClassDB::bind_method("get_message", &Translation::get_message, StringName());
	ClassDB::bind_method("get_plural_message", &Translation::get_plural_message, StringName());
	ClassDB::bind_method("erase_message", &Translation::erase_message, StringName());
	ClassDB::bind_method("get_message_list", &Translation::_get_message_list);
	ClassDB::bind_method("get_translated_message_list", &Translation::_get_translated_message_list_bind);
	ClassDB::bind_method("get_message_count", &Translation::get_message_count);
	ClassDB::bind_method("_set_messages", &Translation::_set_messages);
	ClassDB::bind_method("_get_messages", &Translation::_get_messages);
	ClassDB::bind_method("set_plural_rules_override", &Translation::set_plural_rules_override);
	ClassDB::bind_method("get_plural_rules_override", &Translation::get_plural_rules_override);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::DICTIONARY, "messages", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL),
						  "_set_messages", "_get_messages");
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "locale", PROPERTY_HINT_LOCALE_ID), "set_locale",
						  "get_locale");
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "plural_rules_override"), "set_plural_rules_override",
						  "get_plural_rules_override");
}
