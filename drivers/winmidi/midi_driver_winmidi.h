#pragma once

// MIDI input on Windows: opens and starts every input device of the multimedia
// library and turns the short messages they deliver into engine MIDI events.
// There is no output side.
//
// Threads: open and close run on the thread of the OS's MIDI operations
// (normally the main thread); the library calls the input callback on a thread
// of its own, which hands each message to MIDIDriver::send_event without a lock
// of this driver.

#include "core/os/midi_driver.h"

#include "platform/windows/windows_system.h"

#include <mmsystem.h>

class MIDIDriverWinMidi : public MIDIDriver {
	// The opened inputs; the position of an input here is its device index,
	// and it matches its name's position in the connected input names.
	Vector<HMIDIIN> input_handles;

	static void CALLBACK read(HMIDIIN hMidiIn, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR dwParam2);

public:
	// Opens and starts every input device; one that fails is reported and skipped.
	Error open() override;
	// Stops and closes every opened input and empties both lists.
	void close() override;

	MIDIDriverWinMidi() = default;
	~MIDIDriverWinMidi() override;
};
