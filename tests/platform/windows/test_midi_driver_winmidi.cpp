#include "drivers/winmidi/midi_driver_winmidi.h"

#include "platform/windows/host/winhost.h"
#include "tests/core/input/input_test_support.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"

#include "core/config/engine.h"
#include "core/input/input.h"
#include "core/input/input_event.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace test_midi_driver_winmidi_local {

// The events the input singleton dispatched, and the thread each was dispatched on.
std::vector<Ref<InputEventMIDI>> dispatched;
std::vector<std::thread::id> dispatched_on;

void record_dispatch(const Ref<InputEvent> &p_event) {
	dispatched.push_back(p_event);
	dispatched_on.push_back(std::this_thread::get_id());
}

// The winmm stand-in with the given devices, an input singleton that records
// what it dispatches, and a driver.
class MidiTest : public testing::Test {
protected:
	ErrorCapture errors;
	InputTestMapScope map;
	Engine *engine = nullptr;
	Input *input = nullptr;
	MIDIDriverWinMidi driver;

	void SetUp() override {
		winhost::midi_reset();
		winhost::clear_calls();
		engine = Engine::get_singleton() ? nullptr : memnew(Engine);
		input = memnew(Input);
		input->set_event_dispatch_function(&record_dispatch);
		dispatched.clear();
		dispatched_on.clear();
	}
	void TearDown() override {
		driver.close();
		// The events go before the object database does at exit.
		dispatched.clear();
		memdelete(input);
		if (engine) {
			memdelete(engine);
		}
		winhost::midi_reset();
	}
	static void add(const char *p_name, UINT p_open_error = 0, bool p_caps_fail = false) {
		winhost::MidiDeviceSpec spec;
		spec.name = p_name;
		spec.open_error = p_open_error;
		spec.caps_fail = p_caps_fail;
		winhost::midi_add_device(spec);
	}
	// The short message packed as the library delivers it.
	static DWORD_PTR short_message(uint8_t p_status, uint8_t p_data1, uint8_t p_data2) {
		return DWORD_PTR(p_status) | (DWORD_PTR(p_data1) << 8) | (DWORD_PTR(p_data2) << 16);
	}
	std::vector<int> dispatched_devices() const {
		std::vector<int> devices;
		for (const Ref<InputEventMIDI> &event : dispatched) {
			devices.push_back(event->get_device());
		}
		return devices;
	}
};

using MIDIDriverWinMidiOpen = MidiTest;
using MIDIDriverWinMidiConcurrency = MidiTest;

TEST_F(MIDIDriverWinMidiOpen, WithoutDevicesNothingOpens) {
	EXPECT_EQ(driver.open(), OK);
	EXPECT_TRUE(driver.get_connected_inputs().is_empty());
	EXPECT_TRUE(errors.get_shown_errors().empty());
}

// A device that cannot be opened is reported, with its name when known, and
// the others still open; one whose capabilities fail is listed as "ERROR".
TEST_F(MIDIDriverWinMidiOpen, OpensEveryDeviceItCanAndReportsTheRest) {
	add("Keys");
	add("Pads", MMSYSERR_ALLOCATED);
	add("Hidden", MMSYSERR_NODRIVER, true);
	add("Knobs", 0, true);
	EXPECT_EQ(driver.open(), OK);
	EXPECT_EQ(driver.get_connected_inputs(), (Vector<String>{"Keys", "ERROR"}));
	EXPECT_EQ(errors.get_shown_errors(),
			  (std::vector<std::string>{"midiInOpen error: The specified device is already in use.",
										"Can't open MIDI device \"Pads\", is it being used by another application?",
										"midiInOpen error: There is no driver installed on your system."}));
	EXPECT_EQ(winhost::midi_open_handles(), 2);

	driver.close();
	EXPECT_TRUE(driver.get_connected_inputs().is_empty());
	EXPECT_EQ(winhost::midi_open_handles(), 0);
	EXPECT_EQ(winhost::calls(), (std::vector<std::string>{"midiInStart(0)", "midiInStart(3)", "midiInStop(0)",
														  "midiInClose(0)", "midiInStop(3)", "midiInClose(3)"}));
}

// The OS's MIDI operations reach the driver the OS object owns.
TEST_F(OSWindowsTest, MidiOperationsReachTheWindowsDriver) {
	winhost::midi_reset();
	winhost::MidiDeviceSpec spec;
	spec.name = "Keys";
	winhost::midi_add_device(spec);
	os->open_midi_inputs();
	EXPECT_EQ(os->get_connected_midi_inputs(), Vector<String>{"Keys"});
	os->finalize();
	EXPECT_TRUE(os->get_connected_midi_inputs().is_empty());
	EXPECT_EQ(winhost::midi_open_handles(), 0);
	winhost::midi_reset();
}

// Short messages from the library's thread become MIDI events; everything
// else the callback hears (opening, closing, long data, errors) does not. The
// events wait in the input singleton until the main thread flushes them.
TEST_F(MIDIDriverWinMidiConcurrency, ShortMessagesReachTheInputOnTheMainThread) {
	add("Keys");
	ASSERT_EQ(driver.open(), OK);
	winhost::midi_send(0, MIM_DATA, short_message(0x90, 0x3C, 0x64));
	winhost::midi_send(0, MIM_DATA, short_message(0xC5, 0x07, 0x00));
	winhost::midi_send(0, MIM_LONGDATA, short_message(0x90, 0x3C, 0x64));
	winhost::midi_send(0, MIM_ERROR, short_message(0x90, 0x3C, 0x64));
	EXPECT_TRUE(dispatched.empty());

	input->flush_buffered_events();
	ASSERT_EQ(dispatched.size(), 2u);
	// On the thread that flushed, not the library's.
	const std::thread::id flushing = std::this_thread::get_id();
	EXPECT_EQ(dispatched_on, (std::vector<std::thread::id>{flushing, flushing}));
	EXPECT_EQ(dispatched[0]->get_message(), MIDI_MESSAGE_NOTE_ON);
	EXPECT_EQ(dispatched[0]->get_channel(), 0);
	EXPECT_EQ(dispatched[0]->get_pitch(), 0x3C);
	EXPECT_EQ(dispatched[0]->get_velocity(), 0x64);
	EXPECT_EQ(dispatched[1]->get_message(), MIDI_MESSAGE_PROGRAM_CHANGE);
	EXPECT_EQ(dispatched[1]->get_channel(), 5);
	EXPECT_EQ(dispatched[1]->get_instrument(), 7);
	EXPECT_TRUE(errors.get_shown_errors().empty());
}

// Events carry the position of their input in the list of connected inputs,
// also past a device that failed to open and after a second open.
TEST_F(MIDIDriverWinMidiConcurrency, EventsCarryTheInputsPositionInTheList) {
	add("Keys");
	add("Pads", MMSYSERR_ALLOCATED);
	add("Knobs");
	ASSERT_EQ(driver.open(), OK);
	winhost::midi_send(2, MIM_DATA, short_message(0x80, 1, 2));
	input->flush_buffered_events();
	EXPECT_EQ(dispatched_devices(), std::vector<int>{1});

	dispatched.clear();
	ASSERT_EQ(driver.open(), OK);
	const Vector<String> names = driver.get_connected_inputs();
	ASSERT_EQ(names, (Vector<String>{"Keys", "Knobs", "Keys", "Knobs"}));
	winhost::midi_send(2, MIM_DATA, short_message(0x80, 1, 2));
	input->flush_buffered_events();
	std::vector<int> devices = dispatched_devices();
	std::sort(devices.begin(), devices.end());
	EXPECT_EQ(devices, (std::vector<int>{1, 3}));
	for (int device : devices) {
		EXPECT_EQ(names[device], "Knobs");
	}

	// Closed inputs deliver nothing more.
	dispatched.clear();
	driver.close();
	winhost::midi_send(0, MIM_DATA, short_message(0x90, 1, 2));
	input->flush_buffered_events();
	EXPECT_TRUE(dispatched.empty());
}

} // namespace test_midi_driver_winmidi_local
