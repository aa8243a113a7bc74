#pragma once

// Base of the platform's MIDI input driver. The platform driver opens the
// system's input devices and records their names; the OS singleton's MIDI
// operations reach the driver through its singleton pointer, which is null when
// the platform has no driver. The event decoding of incoming messages is not part
// of this base yet.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class MIDIDriver {
	static MIDIDriver *singleton;

protected:
	// Names of the connected inputs, filled by the platform driver when it opens them.
	Vector<String> connected_input_names;

public:
	static MIDIDriver *get_singleton();

	virtual ~MIDIDriver();
	// Opens every input device the platform offers and records their names.
	virtual Error open() = 0;
	// Stops and closes every open input.
	virtual void close() = 0;

	Vector<String> get_connected_inputs() const { return connected_input_names; }

	MIDIDriver();
	MIDIDriver(const MIDIDriver &) = delete;
	MIDIDriver &operator=(const MIDIDriver &) = delete;
};
