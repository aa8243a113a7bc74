#include "core/input/input_event.h"

#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

String InputEventMIDI::as_text() const {
	return vformat(translate_runtime("MIDI Input on Channel=%s Message=%s", ""), channel, int32_t(message));
}

String InputEventMIDI::to_string() {
	String text;
	switch (message) {
		case MIDI_MESSAGE_NOTE_OFF:
			text = vformat("Note Off: channel=%d, pitch=%d, velocity=%d", channel, pitch, velocity);
			break;
		case MIDI_MESSAGE_NOTE_ON:
			text = vformat("Note On: channel=%d, pitch=%d, velocity=%d", channel, pitch, velocity);
			break;
		case MIDI_MESSAGE_CONTROL_CHANGE:
			text = vformat("Control Change: channel=%d, controller_number=%d, controller_value=%d", channel,
						   controller_number, controller_value);
			break;
		case MIDI_MESSAGE_CHANNEL_PRESSURE:
			text = vformat("Channel Pressure: channel=%d, pressure=%d", channel, pressure);
			break;
		case MIDI_MESSAGE_PITCH_BEND:
			text = vformat("Pitch Bend: channel=%d, pitch=%d", channel, pitch);
			break;
		default:
			text = vformat("channel=%d, message=%d, pitch=%d, velocity=%d, pressure=%d, controller_number=%d, "
						   "controller_value=%d, instrument=%d",
						   channel, int32_t(message), pitch, velocity, pressure, controller_number, controller_value,
						   instrument);
			break;
	}
	return "InputEventMIDI: " + text;
}

void InputEventMIDI::_bind_methods() {
	ClassDB::bind_method("set_channel", &InputEventMIDI::set_channel);
	ClassDB::bind_method("get_channel", &InputEventMIDI::get_channel);
	ClassDB::bind_method("set_message", &InputEventMIDI::set_message);
	ClassDB::bind_method("get_message", &InputEventMIDI::get_message);
	ClassDB::bind_method("set_pitch", &InputEventMIDI::set_pitch);
	ClassDB::bind_method("get_pitch", &InputEventMIDI::get_pitch);
	ClassDB::bind_method("set_velocity", &InputEventMIDI::set_velocity);
	ClassDB::bind_method("get_velocity", &InputEventMIDI::get_velocity);
	ClassDB::bind_method("set_instrument", &InputEventMIDI::set_instrument);
	ClassDB::bind_method("get_instrument", &InputEventMIDI::get_instrument);
	ClassDB::bind_method("set_pressure", &InputEventMIDI::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventMIDI::get_pressure);
	ClassDB::bind_method("set_controller_number", &InputEventMIDI::set_controller_number);
	ClassDB::bind_method("get_controller_number", &InputEventMIDI::get_controller_number);
	ClassDB::bind_method("set_controller_value", &InputEventMIDI::set_controller_value);
	ClassDB::bind_method("get_controller_value", &InputEventMIDI::get_controller_value);
	const StringName cls = get_class_static();
	const char *const properties[] = {"channel",  "message",		   "pitch",			  "velocity", "instrument",
									  "pressure", "controller_number", "controller_value"};
	for (const char *name : properties) {
		ClassDB::add_property(cls, PropertyInfo(Variant::INT, name), String("set_") + name, String("get_") + name);
	}
}
