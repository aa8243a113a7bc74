#include "core/input/input.h"

#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

// Controller mappings: the line parser, the mapping database, joypad
// connections and the joypad look-ups.

namespace input_joypad_mapping_local {

const char *const BUTTON_NAMES[] = {"a",
									"b",
									"x",
									"y",
									"back",
									"guide",
									"start",
									"leftstick",
									"rightstick",
									"leftshoulder",
									"rightshoulder",
									"dpup",
									"dpdown",
									"dpleft",
									"dpright",
									"misc1",
									"paddle1",
									"paddle2",
									"paddle3",
									"paddle4",
									"touchpad",
									"misc2",
									"misc3",
									"misc4",
									"misc5",
									"misc6"};
const char *const AXIS_NAMES[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

int find_name(const String &p_name, const char *const *p_names, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (p_name == p_names[i]) {
			return i;
		}
	}
	return -1;
}

// An identity for a joypad the driver gave no GUID: the low byte of each of
// the name's first 16 characters in hexadecimal.
String uid_from_name(const String &p_name) {
	static const char HEX[] = "0123456789abcdef";
	String uid;
	for (int i = 0; i < p_name.length() && i < 16; i++) {
		const int byte = int(p_name[i]) & 0xFF;
		uid += HEX[byte >> 4];
		uid += HEX[byte & 0xF];
	}
	return uid;
}

} // namespace input_joypad_mapping_local

void Input::parse_mapping(const String &p_mapping) {
	using namespace input_joypad_mapping_local;
	MutexLock lock(mutex);
	const Vector<String> entry = p_mapping.split(",");
	if (entry.size() < 2) {
		return;
	}
	JoyDeviceMapping mapping;
	mapping.uid = entry[0];
	mapping.name = entry[1];
	for (int idx = 2; idx < entry.size(); idx++) {
		if (entry[idx].is_empty()) {
			continue;
		}
		const Vector<String> parts = entry[idx].split(":");
		String output = parts[0].replace(" ", "");
		String input = parts.size() > 1 ? parts[1].replace(" ", "") : String();
		if (output.length() < 1 || input.length() < 2) {
			continue;
		}
		if (output == "platform" || output == "hint") {
			continue;
		}
		JoyBinding binding;
		if (output[0] == '+' || output[0] == '-') {
			ERR_CONTINUE_MSG(output.length() < 2,
							 vformat("Invalid output entry \"%s\" in mapping:\n%s", entry[idx], p_mapping));
			binding.output_range = output[0] == '+' ? 1 : -1;
			output = output.substr(1);
		}
		if (input[0] == '+' || input[0] == '-') {
			binding.input_range = input[0] == '+' ? 1 : -1;
			input = input.substr(1);
		}
		if (input.ends_with("~")) {
			binding.invert = true;
			input = input.substr(0, input.length() - 1);
		}
		const int button = find_name(output, BUTTON_NAMES, int(sizeof(BUTTON_NAMES) / sizeof(BUTTON_NAMES[0])));
		const int axis = find_name(output, AXIS_NAMES, int(sizeof(AXIS_NAMES) / sizeof(AXIS_NAMES[0])));
		if (button < 0 && axis < 0) {
			print_verbose(vformat("Unrecognized output string \"%s\" in mapping:\n%s", output, p_mapping));
			continue;
		}
		if (button >= 0) {
			binding.output_kind = JoyBinding::KIND_BUTTON;
			binding.output_index = button;
		} else {
			binding.output_kind = JoyBinding::KIND_AXIS;
			binding.output_index = axis;
		}
		switch (input.is_empty() ? 0 : input[0]) {
			case 'a':
				binding.input_kind = JoyBinding::KIND_AXIS;
				binding.input_index = int(input.substr(1).to_int());
				break;
			case 'b':
				binding.input_kind = JoyBinding::KIND_BUTTON;
				binding.input_index = int(input.substr(1).to_int());
				binding.input_range = 0;
				break;
			case 'h':
				ERR_CONTINUE_MSG(input.length() != 4 || input[2] != '.',
								 vformat("Invalid had input \"%s\" in mapping:\n%s", input, p_mapping));
				binding.input_kind = JoyBinding::KIND_HAT;
				binding.input_index = int(input.substr(1, 1).to_int());
				binding.input_range = int(input.substr(3).to_int());
				break;
			default:
				ERR_CONTINUE_MSG(true, vformat("Unrecognized input string \"%s\" in mapping:\n%s", input, p_mapping));
		}
		mapping.bindings.push_back(binding);
	}
	map_db.push_back(mapping);
}

void Input::add_joy_mapping(const String &p_mapping, bool p_update_existing) {
	parse_mapping(p_mapping);
	if (!p_update_existing) {
		return;
	}
	const String uid = p_mapping.get_slicec(',', 0);
	for (KeyValue<int, Joypad> &entry : joy_names) {
		if (String(entry.value.uid) == uid) {
			assign_joypad_mapping(entry.value, map_db.size() - 1);
		}
	}
}

void Input::remove_joy_mapping(const String &p_guid) {
	Vector<int> removed;
	for (int i = map_db.size() - 1; i >= 0; i--) {
		if (map_db[i].uid == p_guid) {
			map_db.remove_at(i);
			removed.push_back(i);
		}
	}
	if (removed.is_empty()) {
		return;
	}
	const int count = removed.size();
	for (KeyValue<int, Joypad> &entry : joy_names) {
		Joypad &joy = entry.value;
		if (joy.mapping < removed[count - 1]) {
			continue;
		}
		if (joy.mapping > removed[0]) {
			assign_joypad_mapping(joy, joy.mapping - count);
			continue;
		}
		for (int j = 0; j < count; j++) {
			if (removed[j] == joy.mapping) {
				joy.mapping = -1;
				break;
			}
			if (removed[j] < joy.mapping) {
				assign_joypad_mapping(joy, joy.mapping - count + j);
				break;
			}
		}
	}
}

void Input::assign_joypad_mapping(Joypad &r_joypad, int p_mapping) {
	if (p_mapping >= 0 && p_mapping < map_db.size() && String(r_joypad.uid) != "__XINPUT_DEVICE__") {
		r_joypad.name = StringName(map_db[p_mapping].name);
	}
	r_joypad.mapping = p_mapping;
}

void Input::update_joy_connection(int p_idx, bool p_connected, const String &p_name, const String &p_guid,
								  const Dictionary &p_joypad_info) {
	MutexLock lock(mutex);
	if (!p_connected) {
		for (KeyValue<StringName, ActionState> &action : action_states) {
			if (action.value.device_states.erase(p_idx)) {
				recompute_action_cache(action.key, action.value);
			}
		}
	}
	Joypad joy;
	int mapping = -1;
	if (p_connected) {
		joy.name = StringName(p_name);
		joy.info = p_joypad_info;
		const String uid = p_guid.is_empty() ? input_joypad_mapping_local::uid_from_name(p_name) : p_guid;
		joy.uid = StringName(uid);
		joy.connected = true;
		if (bool(joy.info.get("mapping_handled", false))) {
			joy.known = true;
		} else {
			for (int i = 0; i < map_db.size(); i++) {
				if (map_db[i].uid == uid) {
					mapping = i;
					joy.known = true;
					break;
				}
			}
		}
		joy.info.erase("mapping_handled");
		assign_joypad_mapping(joy, mapping);
	} else {
		for (int i = 0; i < JOY_BUTTON_MAX; i++) {
			joy_buttons_pressed.erase(int(uint32_t(p_idx) << 20) | i);
		}
		for (int i = 0; i < JOY_AXIS_MAX; i++) {
			store_joy_axis(p_idx, JoyAxis(i), 0.0f);
		}
		_erase_joy_motion(p_idx);
	}
	joy_names[p_idx] = joy;
	CallQueue *queue = MessageQueue::get_singleton();
	if (queue) {
		queue->push_call(this, "emit_signal", StringName("joy_connection_changed"), p_idx, p_connected);
	}
}

bool Input::is_joy_known(int p_device) {
	const Joypad *joy = joy_names.getptr(p_device);
	return joy && joy->known;
}

String Input::get_joy_guid(int p_device) const {
	ERR_FAIL_COND_V(!joy_names.has(p_device), "");
	return joy_names[p_device].uid;
}

Dictionary Input::get_joy_info(int p_device) const {
	ERR_FAIL_COND_V(!joy_names.has(p_device), Dictionary());
	return joy_names[p_device].info;
}

bool Input::should_ignore_device(int p_vendor_id, int p_product_id) const {
	const uint32_t full_id = (uint32_t(p_vendor_id) << 16) | (uint32_t(p_product_id) & 0xFFFF);
	return ignored_device_ids.has(full_id);
}
