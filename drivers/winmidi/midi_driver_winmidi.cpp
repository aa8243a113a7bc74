#include "drivers/winmidi/midi_driver_winmidi.h"

#include "core/string/print_string.h"

#include <cstring>

// The capability record the library fills, as the driver reads it.
static_assert(sizeof(MIDIINCAPSA) == 44);

void MIDIDriverWinMidi::read(HMIDIIN, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR) {
	// Only short messages reach the engine; system-exclusive data does not.
	if (wMsg != MIM_DATA) {
		return;
	}
	const uint8_t status = uint8_t(dwParam1 & 0xFF);
	const uint8_t data[2] = {uint8_t((dwParam1 >> 8) & 0xFF), uint8_t((dwParam1 >> 16) & 0xFF)};
	send_event(int(dwInstance), status, data, 2);
}

Error MIDIDriverWinMidi::open() {
	if (midiInGetNumDevs() == 0) {
		return OK;
	}
	// The device count is asked again for every device, as devices may come and go.
	for (UINT i = 0; i < midiInGetNumDevs(); i++) {
		// The index the input's events carry: its position in the lists, which
		// a second open appends to.
		const DWORD_PTR index = DWORD_PTR(input_handles.size());
		HMIDIIN midi_in = nullptr;
		const MMRESULT res = midiInOpen(&midi_in, i, reinterpret_cast<DWORD_PTR>(&read), index, CALLBACK_FUNCTION);
		MIDIINCAPSA caps;
		const bool caps_read = midiInGetDevCapsA(i, &caps, sizeof(MIDIINCAPSA)) == MMSYSERR_NOERROR;
		const String name =
				caps_read ? String::from_utf8(caps.szPname, int(strnlen(caps.szPname, MAXPNAMELEN))) : String();
		if (res == MMSYSERR_NOERROR) {
			midiInStart(midi_in);
			input_handles.push_back(midi_in);
			connected_input_names.push_back(caps_read ? name : String("ERROR"));
			continue;
		}
		char error[MAXERRORLENGTH] = {};
		midiInGetErrorTextA(res, error, MAXERRORLENGTH);
		ERR_PRINT("midiInOpen error: " + String::from_utf8(error));
		if (caps_read) {
			ERR_PRINT("Can't open MIDI device \"" + name + "\", is it being used by another application?");
		}
	}
	return OK;
}

void MIDIDriverWinMidi::close() {
	for (HMIDIIN midi_in : input_handles) {
		midiInStop(midi_in);
		midiInClose(midi_in);
	}
	input_handles.clear();
	connected_input_names.clear();
}

MIDIDriverWinMidi::~MIDIDriverWinMidi() {
	close();
}
