// Controller mapping lines from outside (the environment's mapping list): every
// line is parsed as start-up does, then a joypad with the first line's GUID
// connects and every button, axis and hat direction goes through the parsed
// bindings, so indices and ranges read from the text reach the translation.

#include "fuzz/fuzz_setup.h"

#include "core/input/input.h"
#include "core/input/input_map.h"

namespace fuzz_joypad_mapping_local {

InputMap *input_map = nullptr;

void drive_joypad(Input *p_input) {
	for (int button = 0; button < JOY_BUTTON_MAX; button++) {
		p_input->joy_button(0, JoyButton(button), true);
		p_input->joy_button(0, JoyButton(button), false);
	}
	for (int axis = 0; axis < JOY_AXIS_MAX; axis++) {
		for (float value : {-1.0f, -0.3f, 0.7f, 1.0f, 0.0f}) {
			p_input->joy_axis(0, JoyAxis(axis), value);
		}
	}
	for (int mask = 0; mask < 16; mask++) {
		p_input->joy_hat_state(0, mask);
	}
	p_input->flush_buffered_events();
}

} // namespace fuzz_joypad_mapping_local

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_setup();
	fuzz_register_core_types();
	fuzz_joypad_mapping_local::input_map = memnew(InputMap);
	std::atexit([] { memdelete(fuzz_joypad_mapping_local::input_map); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	const Vector<String> lines = text.split("\n");
	Input *input = memnew(Input);
	for (const String &line : lines) {
		if (!line.is_empty()) {
			input->parse_mapping(line);
		}
	}
	const String first = lines.is_empty() ? String() : lines[0];
	const String guid = first.get_slicec(',', 0);
	input->update_joy_connection(0, true, "Fuzzed pad", guid);
	// A line with a GUID and a name always yields a mapping, whatever its bindings.
	if (!guid.is_empty() && first.get_slice_count(",") >= 2) {
		FUZZ_CHECK(input->is_joy_known(0));
	}
	fuzz_joypad_mapping_local::drive_joypad(input);
	memdelete(input);
	return 0;
}
