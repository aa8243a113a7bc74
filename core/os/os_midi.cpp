#include "core/os/os.h"

#include "core/os/midi_driver.h"
#include "core/variant/variant.h"

Vector<String> OS::get_connected_midi_inputs() {
	const MIDIDriver *driver = MIDIDriver::get_singleton();
	if (!driver) {
		Vector<String> list;
		ERR_FAIL_V_MSG(list, vformat("MIDI input isn't supported on %s.", get_name()));
	}
	return driver->get_connected_inputs();
}

void OS::open_midi_inputs() {
	if (MIDIDriver *driver = MIDIDriver::get_singleton()) {
		driver->open();
	} else {
		ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
	}
}

void OS::close_midi_inputs() {
	if (MIDIDriver *driver = MIDIDriver::get_singleton()) {
		driver->close();
	} else {
		ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
	}
}
