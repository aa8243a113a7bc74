#include "core/os/midi_driver.h"

#include "core/input/input.h"
#include "core/input/input_event.h"

MIDIDriver *MIDIDriver::singleton = nullptr;

MIDIDriver *MIDIDriver::get_singleton() {
	return singleton;
}

MIDIDriver::MIDIDriver() {
	singleton = this;
}

MIDIDriver::~MIDIDriver() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

int MIDIDriver::Parser::expected_data(MIDIMessage p_message) {
	switch (p_message) {
		case MIDI_MESSAGE_NOTE_OFF:
		case MIDI_MESSAGE_NOTE_ON:
		case MIDI_MESSAGE_AFTERTOUCH:
		case MIDI_MESSAGE_CONTROL_CHANGE:
		case MIDI_MESSAGE_PITCH_BEND:
		case MIDI_MESSAGE_SONG_POSITION_POINTER:
			return 2;
		case MIDI_MESSAGE_PROGRAM_CHANGE:
		case MIDI_MESSAGE_CHANNEL_PRESSURE:
		case MIDI_MESSAGE_QUARTER_FRAME:
		case MIDI_MESSAGE_SONG_SELECT:
			return 1;
		default:
			return 0;
	}
}

void MIDIDriver::send_event(int p_device_index, uint8_t p_status, const uint8_t *p_data, int p_data_len) {
	const MIDIMessage msg = (p_status & 0x80) == 0 ? MIDI_MESSAGE_NONE
							: p_status < 0xF0	   ? MIDIMessage(p_status >> 4)
												   : MIDIMessage(p_status);
	ERR_FAIL_COND(p_data_len < Parser::expected_data(msg));
	Ref<InputEventMIDI> event;
	event.instantiate();
	event->set_device(p_device_index);
	const bool channel_voice = p_status >= 0x80 && p_status < 0xF0;
	event->set_channel(channel_voice ? (p_status & 0x0F) : 0);
	event->set_message(msg);
	switch (msg) {
		case MIDI_MESSAGE_NOTE_OFF:
		case MIDI_MESSAGE_NOTE_ON:
			event->set_pitch(p_data[0]);
			event->set_velocity(p_data[1]);
			break;
		case MIDI_MESSAGE_AFTERTOUCH:
			event->set_pitch(p_data[0]);
			event->set_pressure(p_data[1]);
			break;
		case MIDI_MESSAGE_CONTROL_CHANGE:
			event->set_controller_number(p_data[0]);
			event->set_controller_value(p_data[1]);
			break;
		case MIDI_MESSAGE_PROGRAM_CHANGE:
			event->set_instrument(p_data[0]);
			break;
		case MIDI_MESSAGE_CHANNEL_PRESSURE:
			event->set_pressure(p_data[0]);
			break;
		case MIDI_MESSAGE_PITCH_BEND:
			event->set_pitch(p_data[1] * 128 + p_data[0]);
			break;
		default:
			break;
	}
	Input *input = Input::get_singleton();
	ERR_FAIL_NULL(input);
	input->parse_input_event(event);
}
