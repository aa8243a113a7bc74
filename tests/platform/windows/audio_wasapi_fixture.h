#pragma once

// A WASAPI driver over the host layer's audio engine, with an OS for its
// thread's rests, an Engine for the configured latency and an audio server
// whose mix is known. The engine starts without devices; tests add them.

#include "drivers/wasapi/audio_driver_wasapi.h"
#include "platform/windows/host/winhost.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_audio_server.h"
#include "tests/support/test_os.h"

#include "core/config/engine.h"

#include <gtest/gtest.h>

#include <string>

class WasapiTest : public testing::Test {
protected:
	TestOS os;
	Engine engine;
	ErrorCapture errors;
	LevelAudioServer *server = nullptr;
	AudioDriverWASAPI driver;

	void SetUp() override {
		// The reports are checked through the capture, not shown.
		os.set_stdout_enabled(false);
		os.set_stderr_enabled(false);
		winhost::audio_reset();
		engine.set_audio_output_latency(15);
		server = memnew(LevelAudioServer);
	}
	void TearDown() override {
		driver.finish();
		memdelete(server);
		winhost::audio_reset();
	}

	// A render endpoint: float stereo at 48 kHz with the low-latency client.
	static winhost::AudioDeviceSpec speakers(const std::string &p_id = "spk", const std::string &p_name = "Speakers") {
		winhost::AudioDeviceSpec spec;
		spec.id = p_id;
		spec.name = p_name;
		return spec;
	}
	// A capture endpoint: 16-bit mono at 48 kHz.
	static winhost::AudioDeviceSpec microphone(const std::string &p_id = "mic", const std::string &p_name = "Mic") {
		winhost::AudioDeviceSpec spec;
		spec.id = p_id;
		spec.name = p_name;
		spec.capture = true;
		spec.format_tag = 1;
		spec.bits = 16;
		spec.channels = 1;
		spec.low_latency = false;
		return spec;
	}
};
