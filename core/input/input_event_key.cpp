#include "core/input/input_event.h"

#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

namespace input_event_key_local {

String unset_text() {
	return "(" + translate_runtime("unset", "") + ")";
}

String code_or_unset(Key p_code) {
	return p_code != KEY_NONE ? key_code_text(p_code) : unset_text();
}

} // namespace input_event_key_local

InputEventKey::InputEventKey() {
	set_device(DEVICE_ID_KEYBOARD);
}

void InputEventKey::set_pressed(bool p_pressed) {
	pressed = p_pressed;
	emit_changed();
}

void InputEventKey::set_keycode(Key p_keycode) {
	keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_physical_keycode(Key p_keycode) {
	physical_keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_key_label(Key p_key_label) {
	key_label = p_key_label;
	emit_changed();
}

void InputEventKey::set_unicode(char32_t p_unicode) {
	unicode = p_unicode;
	emit_changed();
}

void InputEventKey::set_location(KeyLocation p_location) {
	location = p_location;
	emit_changed();
}

void InputEventKey::set_echo(bool p_echo) {
	echo = p_echo;
	emit_changed();
}

bool InputEventKey::identity_matches(const InputEventKey *p_event) const {
	if (keycode != KEY_NONE) {
		return keycode == p_event->keycode;
	}
	if (physical_keycode != KEY_NONE) {
		return physical_keycode == p_event->physical_keycode &&
			   (location == KEY_LOCATION_UNSPECIFIED || location == p_event->location);
	}
	return key_label != KEY_NONE && key_label == p_event->key_label;
}

bool InputEventKey::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float, bool *r_pressed,
									 float *r_strength, float *r_raw_strength) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key) {
		return false;
	}
	bool match = identity_matches(key);
	const int32_t pattern_mask = get_modifiers_mask();
	const int32_t event_mask = key->get_modifiers_mask();
	if (key->is_pressed()) {
		match &= (pattern_mask & event_mask) == pattern_mask;
	}
	if (p_exact_match) {
		match &= pattern_mask == event_mask;
	}
	if (match) {
		const bool key_pressed = key->is_pressed();
		const float strength = key_pressed ? 1.0f : 0.0f;
		if (r_pressed) {
			*r_pressed = key_pressed;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
	}
	return match;
}

bool InputEventKey::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key || !identity_matches(key)) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == key->get_modifiers_mask();
}

String InputEventKey::with_modifier_prefix(const String &p_key_text) const {
	if (p_key_text.is_empty()) {
		return p_key_text;
	}
	const String mods = InputEventWithModifiers::as_text();
	return mods.is_empty() ? p_key_text : mods + "+" + p_key_text;
}

String InputEventKey::as_text() const {
	String kc;
	if (keycode != KEY_NONE) {
		kc = key_code_text(keycode);
	} else if (physical_keycode != KEY_NONE) {
		kc = key_code_text(physical_keycode);
		if (!(physical_keycode & KEY_SPECIAL)) {
			kc += " - " + translate_runtime("Physical", "");
		}
	} else if (key_label != KEY_NONE) {
		kc = key_code_text(key_label) + " - Unicode";
	} else {
		kc = input_event_key_local::unset_text();
	}
	return with_modifier_prefix(kc);
}

String InputEventKey::as_text_physical_keycode() const {
	return with_modifier_prefix(input_event_key_local::code_or_unset(physical_keycode));
}

String InputEventKey::as_text_keycode() const {
	return with_modifier_prefix(input_event_key_local::code_or_unset(keycode));
}

String InputEventKey::as_text_key_label() const {
	return with_modifier_prefix(input_event_key_local::code_or_unset(key_label));
}

String InputEventKey::as_text_location() const {
	switch (location) {
		case KEY_LOCATION_LEFT:
			return "left";
		case KEY_LOCATION_RIGHT:
			return "right";
		default:
			return String();
	}
}

String InputEventKey::to_string() {
	String kc;
	if (keycode != KEY_NONE) {
		kc = itos(keycode) + " (" + key_code_text(keycode) + ")";
	} else if (physical_keycode != KEY_NONE) {
		kc = itos(physical_keycode) + " (" + key_code_text(physical_keycode) + ")";
	} else if (unicode != 0) {
		kc = "U+" + String::num_uint64(unicode, 16) + " (" + String::chr(unicode) + ")";
	} else {
		kc = input_event_key_local::unset_text();
	}
	const String mods = InputEventWithModifiers::as_text();
	const String loc = as_text_location();
	const bool physical = keycode == KEY_NONE && physical_keycode != KEY_NONE;
	return vformat("InputEventKey: keycode=%s, mods=%s, physical=%s, location=%s, pressed=%s, echo=%s", kc,
				   mods.is_empty() ? String("none") : mods, physical, loc.is_empty() ? String("unspecified") : loc,
				   is_pressed(), is_echo());
}

Ref<InputEventKey> InputEventKey::create_reference(Key p_keycode_with_modifier_masks) {
	Ref<InputEventKey> ie;
	ie.instantiate();
	const int32_t code = int32_t(p_keycode_with_modifier_masks) & KEY_CODE_MASK;
	ie->set_keycode(Key(code));
	if (code < 0xD800 || (code >= 0xE000 && code <= 0x10FFFF)) {
		ie->set_unicode(char32_t(code));
	}
	const int32_t mods = p_keycode_with_modifier_masks;
	if (mods & KEY_MASK_SHIFT) {
		ie->set_shift_pressed(true);
	}
	if (mods & KEY_MASK_ALT) {
		ie->set_alt_pressed(true);
	}
	if (mods & KEY_MASK_CMD_OR_CTRL) {
		ie->set_command_or_control_autoremap(true);
		if (mods & (KEY_MASK_CTRL | KEY_MASK_META)) {
			WARN_PRINT("Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values "
					   "are ignored!");
		}
	} else {
		if (mods & KEY_MASK_CTRL) {
			ie->set_ctrl_pressed(true);
		}
		if (mods & KEY_MASK_META) {
			ie->set_meta_pressed(true);
		}
	}
	return ie;
}

void InputEventKey::_bind_methods() {
	ClassDB::bind_method("set_pressed", &InputEventKey::set_pressed);
	ClassDB::bind_method("set_keycode", &InputEventKey::set_keycode);
	ClassDB::bind_method("get_keycode", &InputEventKey::get_keycode);
	ClassDB::bind_method("set_physical_keycode", &InputEventKey::set_physical_keycode);
	ClassDB::bind_method("get_physical_keycode", &InputEventKey::get_physical_keycode);
	ClassDB::bind_method("set_key_label", &InputEventKey::set_key_label);
	ClassDB::bind_method("get_key_label", &InputEventKey::get_key_label);
	ClassDB::bind_method("set_unicode", &InputEventKey::set_unicode);
	ClassDB::bind_method("get_unicode", &InputEventKey::get_unicode);
	ClassDB::bind_method("set_location", &InputEventKey::set_location);
	ClassDB::bind_method("get_location", &InputEventKey::get_location);
	ClassDB::bind_method("set_echo", &InputEventKey::set_echo);
	ClassDB::bind_method("get_keycode_with_modifiers", &InputEventKey::get_keycode_with_modifiers);
	ClassDB::bind_method("get_physical_keycode_with_modifiers", &InputEventKey::get_physical_keycode_with_modifiers);
	ClassDB::bind_method("get_key_label_with_modifiers", &InputEventKey::get_key_label_with_modifiers);
	ClassDB::bind_method("as_text_keycode", &InputEventKey::as_text_keycode);
	ClassDB::bind_method("as_text_physical_keycode", &InputEventKey::as_text_physical_keycode);
	ClassDB::bind_method("as_text_key_label", &InputEventKey::as_text_key_label);
	ClassDB::bind_method("as_text_location", &InputEventKey::as_text_location);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "keycode"), "set_keycode", "get_keycode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "physical_keycode"), "set_physical_keycode",
						  "get_physical_keycode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "key_label"), "set_key_label", "get_key_label");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "unicode"), "set_unicode", "get_unicode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "location", PROPERTY_HINT_ENUM, "Unspecified,Left,Right"),
						  "set_location", "get_location");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "echo"), "set_echo", "is_echo");
}
