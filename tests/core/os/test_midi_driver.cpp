#include "core/os/midi_driver.h"

#include "core/config/engine.h"
#include "core/input/input.h"
#include "core/input/input_event.h"
#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_midi_driver_local {

// The events the driver handed to the input singleton.
std::vector<Ref<InputEventMIDI>> midi_events;

void collect_midi_event(const Ref<InputEvent> &p_event) {
	midi_events.push_back(p_event);
}

TEST(MIDIDriver, ShortMessagesBecomeEvents) {
	struct Case {
		uint8_t status;
		std::vector<uint8_t> data;
		MIDIMessage message;
		int channel, pitch, velocity, instrument, pressure, controller_number, controller_value;
	};
	const Case cases[] = {
			{0x90, {60, 100}, MIDI_MESSAGE_NOTE_ON, 0, 60, 100, 0, 0, 0, 0},
			{0x9F, {1, 2}, MIDI_MESSAGE_NOTE_ON, 15, 1, 2, 0, 0, 0, 0},
			{0x81, {61, 0}, MIDI_MESSAGE_NOTE_OFF, 1, 61, 0, 0, 0, 0, 0},
			{0xA2, {5, 9}, MIDI_MESSAGE_AFTERTOUCH, 2, 5, 0, 0, 9, 0, 0},
			{0xB4, {7, 127}, MIDI_MESSAGE_CONTROL_CHANGE, 4, 0, 0, 0, 0, 7, 127},
			{0xC5, {7}, MIDI_MESSAGE_PROGRAM_CHANGE, 5, 0, 0, 7, 0, 0, 0},
			{0xD6, {33}, MIDI_MESSAGE_CHANNEL_PRESSURE, 6, 0, 0, 0, 33, 0, 0},
			{0xE3, {0x00, 0x40}, MIDI_MESSAGE_PITCH_BEND, 3, 8192, 0, 0, 0, 0, 0},
			{0xF8, {}, MIDI_MESSAGE_TIMING_CLOCK, 0, 0, 0, 0, 0, 0, 0},
			{0xFA, {}, MIDI_MESSAGE_START, 0, 0, 0, 0, 0, 0, 0},
			{0xF2, {0x10, 0x20}, MIDI_MESSAGE_SONG_POSITION_POINTER, 0, 0, 0, 0, 0, 0, 0},
			{0xF3, {4}, MIDI_MESSAGE_SONG_SELECT, 0, 0, 0, 0, 0, 0, 0},
			{0xF0, {}, MIDI_MESSAGE_SYSTEM_EXCLUSIVE, 0, 0, 0, 0, 0, 0, 0},
			{0x3C, {}, MIDI_MESSAGE_NONE, 0, 0, 0, 0, 0, 0, 0},
	};
	InputTestMapScope map;
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Input *input = memnew(Input);
	input->set_event_dispatch_function(&collect_midi_event);
	for (const Case &c : cases) {
		midi_events.clear();
		MIDIDriver::send_event(1, c.status, c.data.data(), int(c.data.size()));
		input->flush_buffered_events();
		ASSERT_EQ(midi_events.size(), 1u) << int(c.status);
		const Ref<InputEventMIDI> &event = midi_events[0];
		EXPECT_EQ(event->get_device(), 1);
		EXPECT_EQ(event->get_message(), c.message);
		EXPECT_EQ(event->get_channel(), c.channel);
		EXPECT_EQ(event->get_pitch(), c.pitch);
		EXPECT_EQ(event->get_velocity(), c.velocity);
		EXPECT_EQ(event->get_instrument(), c.instrument);
		EXPECT_EQ(event->get_pressure(), c.pressure);
		EXPECT_EQ(event->get_controller_number(), c.controller_number);
		EXPECT_EQ(event->get_controller_value(), c.controller_value);
	}
	// Messages that came with fewer data bytes than their kind carries.
	struct ShortCase {
		uint8_t status;
		std::vector<uint8_t> data;
	};
	const ShortCase short_cases[] = {{0x90, {60}}, {0xC0, {}}, {0xE0, {1}}, {0xF2, {5}}, {0xF1, {}}};
	midi_events.clear();
	for (const ShortCase &c : short_cases) {
		ErrorCapture capture;
		MIDIDriver::send_event(0, c.status, c.data.data(), int(c.data.size()));
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << int(c.status);
		EXPECT_EQ(errors[0].error, "Condition \"p_data_len < Parser::expected_data(msg)\" is true.");
	}
	input->flush_buffered_events();
	EXPECT_TRUE(midi_events.empty());
	memdelete(input);
	if (engine) {
		memdelete(engine);
	}
}

} // namespace test_midi_driver_local
