#include "drivers/wasapi/audio_driver_wasapi.h"

#include "tests/platform/windows/audio_wasapi_fixture.h"

#include <audioclient.h>
#include <mmreg.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace test_audio_driver_wasapi_concurrency_local {

// The driver's thread mixes and writes on its own; these tests drive the
// endpoint's virtual clock and wait for what the thread must have done.
using AudioDriverWASAPIConcurrency = WasapiTest;

// One sample of a played buffer: PCM as its signed integer (8-bit as the
// unsigned byte), float scaled by 32768.
int64_t decode_sample(const uint8_t *p_bytes, uint16_t p_tag, uint16_t p_bits) {
	if (p_tag == WAVE_FORMAT_IEEE_FLOAT) {
		float value;
		memcpy(&value, p_bytes, 4);
		return int64_t(value * 32768.0f);
	}
	if (p_bits == 8) {
		return p_bytes[0];
	}
	uint32_t raw = 0;
	for (int b = 0; b < p_bits / 8; b++) {
		raw |= uint32_t(p_bytes[b]) << (8 * b);
	}
	const int shift = 32 - p_bits;
	return int32_t(raw << shift) >> shift;
}

// Plays what the driver queues on the device until a frame that is not silence
// arrives, and answers that frame's samples (empty when none came).
std::vector<int64_t> first_sound(const std::string &p_id, uint16_t p_tag, uint16_t p_bits, uint16_t p_channels) {
	const int64_t silence = (p_tag == WAVE_FORMAT_PCM && p_bits == 8) ? 128 : 0;
	const size_t frame_bytes = size_t(p_channels) * (p_bits / 8);
	size_t checked = 0;
	for (int round = 0; round < 20; round++) {
		if (!winhost::audio_wait([&] { return winhost::audio_queued_frames(p_id) > 0; })) {
			return {};
		}
		winhost::audio_play(p_id, 1000000);
		const std::vector<uint8_t> played = winhost::audio_played(p_id);
		for (; checked + frame_bytes <= played.size(); checked += frame_bytes) {
			std::vector<int64_t> frame;
			for (uint16_t c = 0; c < p_channels; c++) {
				frame.push_back(decode_sample(played.data() + checked + c * (p_bits / 8), p_tag, p_bits));
			}
			if (std::any_of(frame.begin(), frame.end(), [&](int64_t p_sample) { return p_sample != silence; })) {
				return frame;
			}
		}
	}
	return {};
}

bool wait_for_starts(const std::string &p_id, int p_count) {
	return winhost::audio_wait([&] { return winhost::audio_start_count(p_id) >= p_count; });
}

// The mix reaches endpoints of every format in their own encoding and channel
// layout: odd channel counts fold the mix's last two channels, unsupported
// counts get stereo and silence.
TEST_F(AudioDriverWASAPIConcurrency, PlaysTheMixInTheEndpointFormat) {
	const struct {
		const char *name;
		uint16_t tag;
		uint16_t bits;
		uint16_t channels;
		bool extensible;
		bool low_latency;
		std::vector<float> levels;
		AudioServer::SpeakerMode mode;
		std::vector<int64_t> expected;
	} cases[] = {
			{"float stereo", 3, 32, 2, false, true, {0.5f, -0.25f}, AudioServer::SPEAKER_MODE_STEREO, {16383, -8192}},
			{"16-bit mono", 1, 16, 1, false, false, {0.5f, -0.25f}, AudioServer::SPEAKER_MODE_STEREO, {4096}},
			{"24-bit, three channels",
			 1,
			 24,
			 3,
			 false,
			 false,
			 {0.5f, -0.25f, 0.75f, -0.5f},
			 AudioServer::SPEAKER_SURROUND_31,
			 {4194296, -2097144, 1048576}},
			{"8-bit stereo", 1, 8, 2, false, false, {0.5f, -0.25f}, AudioServer::SPEAKER_MODE_STEREO, {191, 96}},
			{"extensible 16-bit",
			 1,
			 16,
			 2,
			 true,
			 true,
			 {0.5f, -0.25f},
			 AudioServer::SPEAKER_MODE_STEREO,
			 {16383, -8192}},
			{"32-bit, ten channels",
			 1,
			 32,
			 10,
			 false,
			 false,
			 {0.5f, -0.25f},
			 AudioServer::SPEAKER_MODE_STEREO,
			 {1073739776, -536868864, 0, 0, 0, 0, 0, 0, 0, 0}},
	};
	for (const auto &c : cases) {
		winhost::audio_reset();
		winhost::AudioDeviceSpec spec = speakers();
		spec.format_tag = c.tag;
		spec.bits = c.bits;
		spec.channels = c.channels;
		spec.extensible = c.extensible;
		spec.low_latency = c.low_latency;
		winhost::audio_add_device(spec);
		server->levels = c.levels;

		AudioDriverWASAPI wasapi;
		ASSERT_EQ(wasapi.init(), OK) << c.name;
		wasapi.start();
		EXPECT_EQ(first_sound("spk", c.tag, c.bits, c.channels), c.expected) << c.name;
		EXPECT_EQ(wasapi.get_speaker_mode(), c.mode) << c.name;
		wasapi.finish();
	}
	EXPECT_EQ(errors.get_shown_errors(), std::vector<std::string>{"WASAPI: Unsupported number of channels: 10"});
}

// The low-latency client sizes its period from the configured latency; when
// it cannot, the classic client takes over, adjusting the rate to the mix.
TEST_F(AudioDriverWASAPIConcurrency, OpensTheLowLatencyStreamOrFallsBack) {
	const struct {
		const char *name;
		const char *failing_call;
		bool low_latency_client;
		bool format_supported;
		bool expect_low_latency;
		uint32_t expect_flags;
		uint32_t expect_rate;
		uint16_t expect_bits;
		int expect_mix_rate;
	} cases[] = {
			{"low latency", "", true, true, true, 0, 48000, 32, 48000},
			{"period query fails", "IAudioClient3::GetSharedModeEnginePeriod", true, true, false, 0, 48000, 32, 48000},
			{"stream set-up fails", "IAudioClient3::InitializeSharedAudioStream", true, true, false, 0, 48000, 32,
			 48000},
			{"no low-latency client", "", false, true, false, AUDCLNT_STREAMFLAGS_RATEADJUST, 44100, 32, 44100},
			{"format refused", "", true, false, true, 0, 48000, 16, 48000},
	};
	os.set_stdout_verbose(true);
	for (const auto &c : cases) {
		winhost::audio_reset();
		winhost::AudioDeviceSpec spec = speakers();
		spec.low_latency = c.low_latency_client;
		spec.format_supported = c.format_supported;
		winhost::audio_add_device(spec);
		if (*c.failing_call) {
			winhost::fail_next(c.failing_call, DWORD(E_FAIL));
		}
		errors.clear();

		AudioDriverWASAPI wasapi;
		ASSERT_EQ(wasapi.init(), OK) << c.name;
		const std::vector<winhost::AudioStreamInfo> streams = winhost::audio_streams("spk");
		ASSERT_EQ(streams.size(), 1u) << c.name;
		EXPECT_EQ(streams[0].low_latency, c.expect_low_latency) << c.name;
		EXPECT_EQ(streams[0].flags, c.expect_flags) << c.name;
		EXPECT_EQ(streams[0].rate, c.expect_rate) << c.name;
		EXPECT_EQ(streams[0].bits, c.expect_bits) << c.name;
		EXPECT_EQ(streams[0].buffer_duration, 0) << c.name;
		EXPECT_EQ(wasapi.get_mix_rate(), c.expect_mix_rate) << c.name;
		// 15 ms at 48 kHz is 720 frames: the periods 480 and 960 are as near, and 480 wins.
		EXPECT_EQ(streams[0].period, c.expect_low_latency ? 480u : 0u) << c.name;
		EXPECT_EQ(streams[0].category, c.expect_low_latency ? uint32_t(AudioCategory_GameEffects) : 0u) << c.name;
		EXPECT_FLOAT_EQ(wasapi.get_latency(), 0.01f) << c.name;
		wasapi.finish();

		const std::vector<std::string> printed = errors.get_printed_texts();
		auto printed_line = [&](const std::string &p_line) {
			return std::find(printed.begin(), printed.end(), p_line) != printed.end();
		};
		if (*c.failing_call) {
			const std::string call = std::string(c.failing_call).substr(strlen("IAudioClient3::"));
			EXPECT_TRUE(
					printed_line("WASAPI: " + call + " failed with error 0x80004005, falling back to IAudioClient."))
					<< c.name;
		}
		if (!c.format_supported) {
			EXPECT_TRUE(printed_line("WASAPI: closest->wBitsPerSample = 16"));
			const std::vector<std::string> warnings = errors.get_shown_errors();
			EXPECT_EQ(warnings, (std::vector<std::string>{"WASAPI: Mix format is not supported by the output_device",
														  "WASAPI: Using closest match instead"}));
		}
	}
}

// A device a script asks for by name is opened by the thread; when it is lost
// the thread reopens the endpoint, falling back to the default.
TEST_F(AudioDriverWASAPIConcurrency, FollowsRequestedDevicesAndRecoversFromALostOne) {
	winhost::audio_add_device(speakers("spk", "Speakers"));
	winhost::audio_add_device(speakers("hdmi", "HDMI"));
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_TRUE(wait_for_starts("spk", 1));

	// Switching back and forth while the thread mixes.
	for (int round = 1; round <= 3; round++) {
		driver.set_output_device("HDMI");
		ASSERT_TRUE(wait_for_starts("hdmi", round));
		driver.set_output_device("Speakers");
		ASSERT_TRUE(wait_for_starts("spk", round + 1));
	}
	driver.set_output_device("HDMI");
	ASSERT_TRUE(wait_for_starts("hdmi", 4));
	EXPECT_EQ(driver.get_output_device(), "HDMI");

	winhost::audio_remove_device("hdmi");
	ASSERT_TRUE(wait_for_starts("spk", 5));
	EXPECT_FALSE(first_sound("spk", WAVE_FORMAT_IEEE_FLOAT, 32, 2).empty());
	// The name stays what was asked for.
	EXPECT_EQ(driver.get_output_device(), "HDMI");
	const std::vector<std::string> shown = errors.get_shown_errors();
	EXPECT_NE(std::find(shown.begin(), shown.end(), "WASAPI: Current output_device invalidated, closing output_device"),
			  shown.end());
}

// A change of the system's default output moves a stream that follows the
// default, and leaves one on a chosen device alone.
TEST_F(AudioDriverWASAPIConcurrency, FollowsTheDefaultOnlyWhileDefaultIsChosen) {
	winhost::audio_add_device(speakers("spk", "Speakers"));
	winhost::audio_add_device(speakers("hdmi", "HDMI"));
	winhost::audio_add_device(speakers("usb", "USB"));
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_TRUE(wait_for_starts("spk", 1));

	winhost::audio_set_default("hdmi");
	ASSERT_TRUE(wait_for_starts("hdmi", 1));
	EXPECT_FALSE(first_sound("hdmi", WAVE_FORMAT_IEEE_FLOAT, 32, 2).empty());

	driver.set_output_device("Speakers");
	ASSERT_TRUE(wait_for_starts("spk", 2));
	winhost::audio_set_default("usb");
	// Two full buffers played means the thread went through many passes since.
	for (int cycle = 0; cycle < 2; cycle++) {
		ASSERT_TRUE(winhost::audio_wait([] { return winhost::audio_queued_frames("spk") > 0; }));
		winhost::audio_play("spk", 1000000);
	}
	ASSERT_TRUE(winhost::audio_wait([] { return winhost::audio_queued_frames("spk") > 0; }));
	EXPECT_EQ(winhost::audio_start_count("usb"), 0);
	EXPECT_EQ(winhost::audio_start_count("spk"), 2);
}

// An endpoint reopened at another rate keeps the rate the server mixes at: the
// classic stream adjusts it instead of the low-latency stream taking the device's.
TEST_F(AudioDriverWASAPIConcurrency, AReopenedEndpointKeepsTheMixRate) {
	winhost::audio_add_device(speakers("spk", "Speakers"));
	winhost::AudioDeviceSpec slower = speakers("usb", "USB");
	slower.rate = 44100;
	winhost::audio_add_device(slower);
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_EQ(driver.get_mix_rate(), 48000);

	driver.set_output_device("USB");
	ASSERT_TRUE(wait_for_starts("usb", 1));
	const std::vector<winhost::AudioStreamInfo> streams = winhost::audio_streams("usb");
	ASSERT_EQ(streams.size(), 1u);
	EXPECT_FALSE(streams[0].low_latency);
	EXPECT_EQ(streams[0].rate, 48000u);
	EXPECT_EQ(streams[0].flags, uint32_t(AUDCLNT_STREAMFLAGS_RATEADJUST));
	EXPECT_EQ(driver.get_mix_rate(), 48000);
	EXPECT_FALSE(first_sound("usb", WAVE_FORMAT_IEEE_FLOAT, 32, 2).empty());
}

// Captured packets reach the input ring as left and right samples; a mono
// endpoint gives both the same, a silent packet zeros.
TEST_F(AudioDriverWASAPIConcurrency, CaptureFillsTheInputRing) {
	winhost::audio_add_device(speakers());
	winhost::audio_add_device(microphone());
	ASSERT_EQ(driver.init(), OK);
	driver.start();
	ASSERT_EQ(driver.input_start(), OK);

	winhost::audio_capture("mic", {0x00, 0x40, 0x00, 0xC0}, 2);
	winhost::audio_capture("mic", {0x11, 0x22, 0x33, 0x44}, 2, AUDCLNT_BUFFERFLAGS_SILENT);
	ASSERT_TRUE(winhost::audio_wait([] { return winhost::audio_pending_packets("mic") == 0; }));

	driver.lock();
	std::vector<int32_t> ring(driver.get_input_buffer().ptr(), driver.get_input_buffer().ptr() + 8);
	const unsigned int position = driver.get_input_position();
	const unsigned int size = driver.get_input_size();
	driver.unlock();
	EXPECT_EQ(ring,
			  (std::vector<int32_t>{0x40000000, 0x40000000, int32_t(0xC0000000), int32_t(0xC0000000), 0, 0, 0, 0}));
	EXPECT_EQ(position, 8u);
	EXPECT_EQ(size, 8u);
	EXPECT_EQ(driver.input_stop(), OK);
}

} // namespace test_audio_driver_wasapi_concurrency_local
