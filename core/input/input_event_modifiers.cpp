#include "core/input/input_event.h"

#include "core/object/method_bind_templates.h"
#include "core/templates/vector.h"

void InputEventWithModifiers::set_command_or_control_autoremap(bool p_enabled) {
	if (command_or_control_autoremap == p_enabled) {
		return;
	}
	command_or_control_autoremap = p_enabled;
	ctrl_pressed = p_enabled;
	meta_pressed = false;
	notify_property_list_changed();
	emit_changed();
}

void InputEventWithModifiers::set_shift_pressed(bool p_pressed) {
	shift_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_alt_pressed(bool p_pressed) {
	alt_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_ctrl_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap,
					  "Command or Control autoremapping is enabled, cannot set Control directly!");
	ctrl_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_meta_pressed(bool p_pressed) {
	ERR_FAIL_COND_MSG(command_or_control_autoremap,
					  "Command or Control autoremapping is enabled, cannot set Meta directly!");
	meta_pressed = p_pressed;
	emit_changed();
}

int32_t InputEventWithModifiers::get_modifiers_mask() const {
	int32_t mask = 0;
	if (ctrl_pressed || command_or_control_autoremap) {
		mask |= KEY_MASK_CTRL;
	}
	if (shift_pressed) {
		mask |= KEY_MASK_SHIFT;
	}
	if (alt_pressed) {
		mask |= KEY_MASK_ALT;
	}
	if (meta_pressed) {
		mask |= KEY_MASK_META;
	}
	return mask;
}

void InputEventWithModifiers::copy_modifiers_from(const InputEventWithModifiers *p_other) {
	set_alt_pressed(p_other->is_alt_pressed());
	set_shift_pressed(p_other->is_shift_pressed());
	set_ctrl_pressed(p_other->is_ctrl_pressed());
	set_meta_pressed(p_other->is_meta_pressed());
}

String InputEventWithModifiers::as_text() const {
	Vector<String> parts;
	if (ctrl_pressed) {
		parts.push_back(find_key_name(KEY_CTRL));
	}
	if (alt_pressed) {
		parts.push_back(find_key_name(KEY_ALT));
	}
	if (shift_pressed) {
		parts.push_back(find_key_name(KEY_SHIFT));
	}
	if (meta_pressed) {
		parts.push_back(find_key_name(KEY_META));
	}
	return String("+").join(parts);
}

String InputEventWithModifiers::to_string() {
	return as_text();
}

void InputEventWithModifiers::_validate_property(PropertyInfo &p_property) const {
	if (command_or_control_autoremap) {
		if (p_property.name == "ctrl_pressed" || p_property.name == "meta_pressed") {
			p_property.usage ^= PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR;
		}
	} else if (p_property.name == "command_or_control_autoremap") {
		p_property.usage ^= PROPERTY_USAGE_STORAGE;
	}
}

void InputEventWithModifiers::_bind_methods() {
	ClassDB::bind_method("set_command_or_control_autoremap",
						 &InputEventWithModifiers::set_command_or_control_autoremap);
	ClassDB::bind_method("is_command_or_control_autoremap", &InputEventWithModifiers::is_command_or_control_autoremap);
	ClassDB::bind_method("is_command_or_control_pressed", &InputEventWithModifiers::is_command_or_control_pressed);
	ClassDB::bind_method("set_alt_pressed", &InputEventWithModifiers::set_alt_pressed);
	ClassDB::bind_method("is_alt_pressed", &InputEventWithModifiers::is_alt_pressed);
	ClassDB::bind_method("set_shift_pressed", &InputEventWithModifiers::set_shift_pressed);
	ClassDB::bind_method("is_shift_pressed", &InputEventWithModifiers::is_shift_pressed);
	ClassDB::bind_method("set_ctrl_pressed", &InputEventWithModifiers::set_ctrl_pressed);
	ClassDB::bind_method("is_ctrl_pressed", &InputEventWithModifiers::is_ctrl_pressed);
	ClassDB::bind_method("set_meta_pressed", &InputEventWithModifiers::set_meta_pressed);
	ClassDB::bind_method("is_meta_pressed", &InputEventWithModifiers::is_meta_pressed);
	ClassDB::bind_method("get_modifiers_mask", &InputEventWithModifiers::get_modifiers_mask);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "command_or_control_autoremap"),
						  "set_command_or_control_autoremap", "is_command_or_control_autoremap");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "alt_pressed"), "set_alt_pressed", "is_alt_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "shift_pressed"), "set_shift_pressed", "is_shift_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "ctrl_pressed"), "set_ctrl_pressed", "is_ctrl_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "meta_pressed"), "set_meta_pressed", "is_meta_pressed");
}
