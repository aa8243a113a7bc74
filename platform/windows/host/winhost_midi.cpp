// The multimedia library's MIDI input over a scriptable set of devices. A
// handle is a slot of the open table; the callback receives what midi_send
// delivers, on a thread of its own as the library's callbacks run.

#include "winhost.h"

#include <mmsystem.h>

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace winhost_midi_local {

typedef void(CALLBACK *MidiInProc)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

struct OpenInput {
	UINT device = 0;
	MidiInProc callback = nullptr;
	DWORD_PTR instance = 0;
	bool started = false;
};

struct MidiState {
	std::mutex mutex;
	std::vector<winhost::MidiDeviceSpec> devices;
	std::map<uintptr_t, OpenInput> open;
	uintptr_t next_handle = 1;
};

MidiState &state() {
	static MidiState *midi = new MidiState;
	return *midi;
}

HMIDIIN handle_of(uintptr_t p_slot) {
	return reinterpret_cast<HMIDIIN>(p_slot);
}

// The open input behind a handle, copied, or false.
bool find_input(HMIDIIN p_handle, OpenInput &r_input) {
	std::lock_guard lock(state().mutex);
	auto found = state().open.find(reinterpret_cast<uintptr_t>(p_handle));
	if (found == state().open.end()) {
		return false;
	}
	r_input = found->second;
	return true;
}

const char *error_text(MMRESULT p_error) {
	switch (p_error) {
		case MMSYSERR_NOERROR:
			return "The specified command was carried out.";
		case MMSYSERR_BADDEVICEID:
			return "A device ID has been used that is out of range for your system.";
		case MMSYSERR_ALLOCATED:
			return "The specified device is already in use.";
		case MMSYSERR_INVALHANDLE:
			return "The specified device handle is invalid.";
		case MMSYSERR_NODRIVER:
			return "There is no driver installed on your system.";
		case MMSYSERR_NOMEM:
			return "There is not enough memory available for this task.";
		default:
			return "Undefined external error.";
	}
}

} // namespace winhost_midi_local

UINT midiInGetNumDevs() {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	return UINT(winhost_midi_local::state().devices.size());
}

MMRESULT midiInOpen(LPHMIDIIN phmi, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen) {
	winhost_midi_local::MidiState &midi = winhost_midi_local::state();
	winhost_midi_local::OpenInput input;
	uintptr_t slot = 0;
	{
		std::lock_guard lock(midi.mutex);
		if (uDeviceID >= midi.devices.size()) {
			return MMSYSERR_BADDEVICEID;
		}
		if (midi.devices[uDeviceID].open_error != MMSYSERR_NOERROR) {
			return midi.devices[uDeviceID].open_error;
		}
		if (fdwOpen != CALLBACK_FUNCTION || !dwCallback) {
			return MMSYSERR_INVALPARAM;
		}
		input.device = uDeviceID;
		input.callback = reinterpret_cast<winhost_midi_local::MidiInProc>(dwCallback);
		input.instance = dwInstance;
		slot = midi.next_handle++;
		midi.open[slot] = input;
	}
	*phmi = winhost_midi_local::handle_of(slot);
	input.callback(*phmi, MIM_OPEN, input.instance, 0, 0);
	return MMSYSERR_NOERROR;
}

MMRESULT midiInGetDevCapsA(UINT_PTR uDeviceID, LPMIDIINCAPSA pmic, UINT cbmic) {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	const std::vector<winhost::MidiDeviceSpec> &devices = winhost_midi_local::state().devices;
	if (uDeviceID >= devices.size()) {
		return MMSYSERR_BADDEVICEID;
	}
	if (cbmic < sizeof(MIDIINCAPSA) || devices[uDeviceID].caps_fail) {
		return MMSYSERR_ERROR;
	}
	std::memset(pmic, 0, sizeof(MIDIINCAPSA));
	pmic->wMid = 1;
	pmic->wPid = WORD(100 + uDeviceID);
	std::strncpy(pmic->szPname, devices[uDeviceID].name.c_str(), MAXPNAMELEN - 1);
	return MMSYSERR_NOERROR;
}

MMRESULT midiInGetErrorTextA(MMRESULT mmrError, LPSTR pszText, UINT cchText) {
	if (!pszText || cchText == 0) {
		return MMSYSERR_INVALPARAM;
	}
	std::strncpy(pszText, winhost_midi_local::error_text(mmrError), cchText - 1);
	pszText[cchText - 1] = '\0';
	return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN hmi) {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	auto found = winhost_midi_local::state().open.find(reinterpret_cast<uintptr_t>(hmi));
	if (found == winhost_midi_local::state().open.end()) {
		return MMSYSERR_INVALHANDLE;
	}
	found->second.started = true;
	winhost::record_call("midiInStart(" + std::to_string(found->second.device) + ")");
	return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN hmi) {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	auto found = winhost_midi_local::state().open.find(reinterpret_cast<uintptr_t>(hmi));
	if (found == winhost_midi_local::state().open.end()) {
		return MMSYSERR_INVALHANDLE;
	}
	found->second.started = false;
	winhost::record_call("midiInStop(" + std::to_string(found->second.device) + ")");
	return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN hmi) {
	winhost_midi_local::OpenInput input;
	if (!winhost_midi_local::find_input(hmi, input)) {
		return MMSYSERR_INVALHANDLE;
	}
	{
		std::lock_guard lock(winhost_midi_local::state().mutex);
		winhost_midi_local::state().open.erase(reinterpret_cast<uintptr_t>(hmi));
		winhost::record_call("midiInClose(" + std::to_string(input.device) + ")");
	}
	input.callback(hmi, MIM_CLOSE, input.instance, 0, 0);
	return MMSYSERR_NOERROR;
}

namespace winhost {

void midi_reset() {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	winhost_midi_local::state().devices.clear();
	winhost_midi_local::state().open.clear();
}

void midi_add_device(const MidiDeviceSpec &p_spec) {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	winhost_midi_local::state().devices.push_back(p_spec);
}

void midi_send(UINT p_device, UINT p_message, DWORD_PTR p_param1, DWORD_PTR p_param2) {
	std::vector<std::pair<uintptr_t, winhost_midi_local::OpenInput>> targets;
	{
		std::lock_guard lock(winhost_midi_local::state().mutex);
		for (const auto &[slot, input] : winhost_midi_local::state().open) {
			if (input.device == p_device && input.started) {
				targets.emplace_back(slot, input);
			}
		}
	}
	std::thread library_thread([&] {
		for (const auto &[slot, input] : targets) {
			input.callback(winhost_midi_local::handle_of(slot), p_message, input.instance, p_param1, p_param2);
		}
	});
	library_thread.join();
}

int midi_open_handles() {
	std::lock_guard lock(winhost_midi_local::state().mutex);
	return int(winhost_midi_local::state().open.size());
}

} // namespace winhost
