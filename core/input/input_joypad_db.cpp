#include "core/input/input.h"

#include "core/os/os.h"
#include "core/string/print_string.h"

// The built-in controller mappings and the two environment variables that add
// mappings and name devices to ignore.

namespace input_joypad_db_local {

// Parsed in order at start-up; searches take the first line of a GUID.
const char *const DEFAULT_MAPPINGS[] = {
		"03000000300f00000a01000000000000,3 In 1 Conversion Box,a:b2,b:b1,back:b9,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
		"dpup:h0.1,leftshoulder:b6,leftstick:b10,lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b11,"
		"righttrigger:b5,rightx:a3,righty:a2,start:b8,x:b3,y:b0,platform:Windows,",
		"03000000c82d00000290000000000000,8BitDo N64,+rightx:b9,+righty:b3,-rightx:b4,-righty:b8,a:b0,b:b1,dpdown:h0.4,"
		"dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,lefttrigger:b10,leftx:a0,lefty:a1,rightshoulder:b7,"
		"start:b11,platform:Windows,",
		"03000000260900008888000000000000,Cyber Gadget GameCube Controller,a:b0,b:b1,dpdown:h0.4,dpleft:h0.8,"
		"dpright:h0.2,dpup:h0.1,lefttrigger:a5,leftx:a0,lefty:a1,rightshoulder:b6,righttrigger:a4,rightx:a2,righty:a3~,"
		"start:b7,x:b2,y:b3,platform:Windows,",
		"xinput,XInput Controller,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b10,"
		"leftshoulder:b4,leftstick:b8,lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b9,righttrigger:a5,"
		"rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Windows,",
		"__XINPUT_DEVICE__,XInput Gamepad,a:b12,b:b13,x:b14,y:b15,start:b4,guide:b10,back:b5,leftstick:b6,"
		"rightstick:b7,leftshoulder:b8,rightshoulder:b9,dpup:b0,dpdown:b1,dpleft:b2,dpright:b3,leftx:a0,lefty:a1,"
		"rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,platform:Windows,",
		nullptr};

uint32_t swap16(int64_t p_value) {
	const uint32_t value = uint32_t(p_value) & 0xFFFF;
	return ((value & 0xFF) << 8) | (value >> 8);
}

} // namespace input_joypad_db_local

void Input::_load_default_mappings() {
	for (int i = 0; input_joypad_db_local::DEFAULT_MAPPINGS[i]; i++) {
		parse_mapping(input_joypad_db_local::DEFAULT_MAPPINGS[i]);
	}
}

void Input::_read_mapping_environment() {
	OS *os = OS::get_singleton();
	if (!os) {
		return;
	}
	const String config = os->get_environment("SDL_GAMECONTROLLERCONFIG");
	if (!config.is_empty()) {
		for (const String &line : config.split("\n")) {
			if (!line.is_empty()) {
				parse_mapping(line);
			}
		}
	}
	const String ignored = os->get_environment("SDL_GAMECONTROLLER_IGNORE_DEVICES");
	if (ignored.is_empty()) {
		return;
	}
	for (const String &entry : ignored.split(",")) {
		const Vector<String> ids = entry.split("/");
		if (ids.size() < 2) {
			continue;
		}
		print_verbose(vformat("Device Ignored -- Vendor: %s Product: %s", ids[0], ids[1]));
		const uint32_t vendor = input_joypad_db_local::swap16(ids[0].hex_to_int());
		const uint32_t product = input_joypad_db_local::swap16(ids[1].hex_to_int());
		ignored_device_ids.insert((vendor << 16) | product);
	}
}
