#include "core/input/input_event.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_input_event_midi_local {

TEST(InputEventMIDITest, DebugTextsByMessage) {
	Ref<InputEventMIDI> midi;
	midi.instantiate();
	EXPECT_EQ(midi->to_string(), "InputEventMIDI: channel=0, message=0, pitch=0, velocity=0, pressure=0, "
								 "controller_number=0, controller_value=0, instrument=0");
	midi->set_channel(3);
	midi->set_pitch(60);
	midi->set_velocity(100);
	midi->set_pressure(7);
	midi->set_controller_number(4);
	midi->set_controller_value(5);
	midi->set_instrument(9);
	struct Case {
		MIDIMessage message;
		const char *text;
	};
	const Case cases[] = {
			{MIDI_MESSAGE_NOTE_ON, "InputEventMIDI: Note On: channel=3, pitch=60, velocity=100"},
			{MIDI_MESSAGE_NOTE_OFF, "InputEventMIDI: Note Off: channel=3, pitch=60, velocity=100"},
			{MIDI_MESSAGE_CONTROL_CHANGE,
			 "InputEventMIDI: Control Change: channel=3, controller_number=4, controller_value=5"},
			{MIDI_MESSAGE_CHANNEL_PRESSURE, "InputEventMIDI: Channel Pressure: channel=3, pressure=7"},
			{MIDI_MESSAGE_PITCH_BEND, "InputEventMIDI: Pitch Bend: channel=3, pitch=60"},
			{MIDI_MESSAGE_PROGRAM_CHANGE, "InputEventMIDI: channel=3, message=12, pitch=60, velocity=100, "
										  "pressure=7, controller_number=4, controller_value=5, instrument=9"},
	};
	for (const Case &c : cases) {
		midi->set_message(c.message);
		EXPECT_EQ(midi->to_string(), c.text);
	}
	midi->set_message(MIDI_MESSAGE_NOTE_ON);
	EXPECT_EQ(midi->as_text(), "MIDI Input on Channel=3 Message=9");
	EXPECT_EQ(midi->xformed_by(Transform2D(0.0f, Vector2(1, 1))), Ref<InputEvent>(midi));
}

} // namespace test_input_event_midi_local
