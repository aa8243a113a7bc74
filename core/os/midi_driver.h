#pragma once

// Base of the platform's MIDI input driver. The platform driver opens the
// system's input devices and records their names; the OS singleton's MIDI
// operations reach the driver through its singleton pointer, which is null when
// the platform has no driver. Each short message a device sends becomes an
// InputEventMIDI through send_event, on the thread the system delivers it on.

#include "core/error/error_list.h"
#include "core/input/input_enums.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class MIDIDriver {
	static MIDIDriver *singleton;

protected:
	// Names of the connected inputs, filled by the platform driver when it opens them.
	Vector<String> connected_input_names;

public:
	struct Parser {
		// The data bytes a message of the kind carries.
		static int expected_data(MIDIMessage p_message);
	};

	static MIDIDriver *get_singleton();

	// Decodes one short message (status byte, then its data bytes) into an
	// InputEventMIDI and hands it to the Input singleton, on the caller's thread.
	// The kind is the status's high nibble for channel messages (0x80-0xEF, the
	// low nibble being the channel) and the status itself for system messages;
	// a status below 0x80 gives kind none. Data bytes fill pitch and velocity
	// (notes), pitch and pressure (aftertouch), controller number and value,
	// instrument, pressure (channel pressure) or the 14-bit bend as pitch
	// (second byte * 128 + first). Fewer data bytes than the kind carries are
	// reported and make no event. Running status and system-exclusive payloads
	// are not assembled: the platform delivers each short message whole.
	static void send_event(int p_device_index, uint8_t p_status, const uint8_t *p_data = nullptr, int p_data_len = 0);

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
