#include "drivers/wasapi/audio_driver_wasapi.h"

#include "platform/windows/os_windows.h"
#include "tests/platform/windows/audio_wasapi_fixture.h"

#include <audioclient.h>
#include <mmreg.h>

#include <cstring>
#include <limits>
#include <vector>

namespace test_audio_driver_wasapi_local {

std::vector<BYTE> written_bytes(WORD p_tag, int p_bits, int32_t p_sample) {
	std::vector<BYTE> bytes(size_t(p_bits / 8), 0xEE);
	AudioDriverWASAPI::write_sample(p_tag, p_bits, bytes.data(), 0, p_sample);
	return bytes;
}

std::vector<BYTE> float_bytes(float p_value) {
	std::vector<BYTE> bytes(4);
	memcpy(bytes.data(), &p_value, 4);
	return bytes;
}

TEST(AudioDriverWASAPISamples, WriteKeepsTheTopBitsOfTheEngineSample) {
	const struct {
		WORD tag;
		int bits;
		int32_t sample;
		std::vector<BYTE> expected;
	} cases[] = {
			{WAVE_FORMAT_PCM, 8, 0, {0x80}},
			{WAVE_FORMAT_PCM, 8, INT32_MIN, {0x00}},
			{WAVE_FORMAT_PCM, 8, 0x7FFFFFFF, {0xFF}},
			{WAVE_FORMAT_PCM, 16, 0x12345678, {0x34, 0x12}},
			{WAVE_FORMAT_PCM, 16, -65536, {0xFF, 0xFF}},
			{WAVE_FORMAT_PCM, 24, 0x12345678, {0x56, 0x34, 0x12}},
			{WAVE_FORMAT_PCM, 32, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
			// 16-bit resolution: full scale stays just under 1.0.
			{WAVE_FORMAT_IEEE_FLOAT, 32, 0x7FFFFFFF, float_bytes(32767.0f / 32768.0f)},
			{WAVE_FORMAT_IEEE_FLOAT, 32, INT32_MIN, float_bytes(-1.0f)},
			{WAVE_FORMAT_IEEE_FLOAT, 32, 0x0000FFFF, float_bytes(0.0f)},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(written_bytes(c.tag, c.bits, c.sample), c.expected) << c.tag << "/" << c.bits << " " << c.sample;
	}
	// An unknown PCM size writes nothing.
	EXPECT_EQ(written_bytes(WAVE_FORMAT_PCM, 40, 5), std::vector<BYTE>(5, 0xEE));
}

TEST(AudioDriverWASAPISamples, ReadWidensToEngineSamples) {
	const struct {
		WORD tag;
		int bits;
		std::vector<BYTE> bytes;
		int32_t expected;
	} cases[] = {
			{WAVE_FORMAT_PCM, 8, {0x80}, 0},
			{WAVE_FORMAT_PCM, 8, {0x00}, INT32_MIN},
			{WAVE_FORMAT_PCM, 8, {0xFF}, 0x7F000000},
			{WAVE_FORMAT_PCM, 16, {0x00, 0x80}, INT32_MIN},
			{WAVE_FORMAT_PCM, 16, {0x34, 0x12}, 0x12340000},
			{WAVE_FORMAT_PCM, 24, {0x00, 0x80, 0x00}, 0x00800000},
			{WAVE_FORMAT_PCM, 24, {0x56, 0x34, 0xF2}, int32_t(0xF2345600)},
			{WAVE_FORMAT_PCM, 32, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
			{WAVE_FORMAT_PCM, 40, {1, 2, 3, 4, 5}, 0},
			{WAVE_FORMAT_IEEE_FLOAT, 32, float_bytes(0.5f), 0x40000000},
			{WAVE_FORMAT_IEEE_FLOAT, 32, float_bytes(-1.0f), INT32_MIN},
			// Full scale and beyond stay positive rather than wrapping negative.
			{WAVE_FORMAT_IEEE_FLOAT, 32, float_bytes(1.0f), 0x7FFF0000},
			{WAVE_FORMAT_IEEE_FLOAT, 32, float_bytes(3.0f), 0x7FFF0000},
			{WAVE_FORMAT_IEEE_FLOAT, 32, float_bytes(std::numeric_limits<float>::quiet_NaN()), 0},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(AudioDriverWASAPI::read_sample(c.tag, c.bits, c.bytes.data(), 0), c.expected)
				<< c.tag << "/" << c.bits << " " << int(c.bytes[0]);
	}
}

TEST(AudioDriverWASAPISamples, AnUnknownFormatTagIsReported) {
	ErrorCapture errors;
	BYTE bytes[4] = {1, 2, 3, 4};
	AudioDriverWASAPI::write_sample(2, 16, bytes, 0, 0x7FFFFFFF);
	EXPECT_EQ(AudioDriverWASAPI::read_sample(2, 16, bytes, 0), 0);
	EXPECT_EQ(bytes[0], 1);
	EXPECT_EQ(errors.get_shown_errors(),
			  (std::vector<std::string>{"WASAPI: Unknown format tag", "WASAPI: Unknown format tag"}));
}

TEST(AudioDriverWASAPIPeriod, NearestMultipleOfTheFundamentalWithinTheLimits) {
	const struct {
		UINT32 target, fundamental, min, max, expected;
	} cases[] = {
			{720, 480, 480, 4800, 480},								  // A tie takes the lower multiple.
			{721, 480, 480, 4800, 960},	  {100, 480, 480, 4800, 480}, // Below the minimum.
			{9999, 480, 480, 4800, 4800},							  // Above the maximum.
			{1000, 128, 256, 2048, 1024},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(AudioDriverWASAPI::choose_period(c.target, c.fundamental, c.min, c.max), c.expected) << c.target;
	}
}

TEST_F(WasapiTest, DeviceListsStartWithDefaultAndKeepEnumerationOrder) {
	winhost::audio_add_device(speakers("a", "Speakers"));
	winhost::audio_add_device(microphone("m", "Mic"));
	winhost::audio_add_device(speakers("b", "Speakers"));
	winhost::audio_add_device(speakers("c", "HDMI"));
	EXPECT_EQ(driver.get_output_device_list(), (Vector<String>{"Default", "Speakers", "Speakers", "HDMI"}));
	EXPECT_EQ(driver.get_input_device_list(), (Vector<String>{"Default", "Mic"}));
	winhost::audio_remove_device("b");
	EXPECT_EQ(driver.get_output_device_list(), (Vector<String>{"Default", "Speakers", "HDMI"}));
	EXPECT_TRUE(errors.get_shown_errors().empty());
}

TEST_F(WasapiTest, DeviceListFailures) {
	winhost::audio_add_device(speakers("a", "Speakers"));
	winhost::audio_add_device(speakers("b", "HDMI"));
	const struct {
		const char *call;
		Vector<String> expected;
		const char *error;
	} cases[] = {
			{"CoCreateInstance", {}, "Condition \"hr != ((HRESULT)0L)\" is true. Returning: PackedStringArray()"},
			{"IMMDeviceEnumerator::EnumAudioEndpoints",
			 {},
			 "Condition \"hr != ((HRESULT)0L)\" is true. Returning: PackedStringArray()"},
			{"IMMDeviceCollection::GetCount",
			 {},
			 "Condition \"hr != ((HRESULT)0L)\" is true. Returning: PackedStringArray()"},
			{"IMMDeviceCollection::Item", {"Default"}, "Condition \"hr != ((HRESULT)0L)\" is true. Breaking."},
			{"IMMDevice::OpenPropertyStore", {"Default"}, "Condition \"hr != ((HRESULT)0L)\" is true. Breaking."},
			{"IPropertyStore::GetValue", {"Default"}, "Condition \"hr != ((HRESULT)0L)\" is true. Breaking."},
	};
	for (const auto &c : cases) {
		errors.clear();
		winhost::fail_next(c.call, DWORD(E_FAIL));
		EXPECT_EQ(driver.get_output_device_list(), c.expected) << c.call;
		EXPECT_EQ(errors.get_shown_errors(), std::vector<std::string>{c.error}) << c.call;
	}
}

// Failures while opening the output endpoint fail `init`, so the manager moves
// on to the next driver; the thread is not started.
TEST_F(WasapiTest, OutputInitialisationFailures) {
	const std::string E = "Condition \"hr != ((HRESULT)0L)\" is true. Returning: ERR_CANT_OPEN";
	const std::string FAILED_V = "Method/function failed. Returning: ERR_CANT_OPEN";
	const struct {
		const char *call;
		bool low_latency;
		bool unknown_format;
		std::vector<std::string> errors;
	} cases[] = {
			{"CoCreateInstance", true, false, {E}},
			{"IMMDeviceEnumerator::GetDefaultAudioEndpoint", true, false, {E}},
			{"IMMDevice::Activate", false, false, {E}},
			{"IAudioClient2::SetClientProperties",
			 true,
			 false,
			 {"WASAPI: SetClientProperties failed with error 0x80004005."}},
			{"IAudioClient::GetMixFormat", true, false, {E}},
			{"IAudioClient::Initialize", false, false, {"WASAPI: Initialize failed with error 0x80004005."}},
			{"IAudioClient::GetBufferSize", false, false, {FAILED_V}},
			{"IAudioClient::GetService", false, false, {FAILED_V}},
			{"", true, true, {"WASAPI: Format not supported", FAILED_V}},
	};
	for (const auto &c : cases) {
		winhost::audio_reset();
		winhost::AudioDeviceSpec spec = speakers();
		spec.low_latency = c.low_latency;
		if (c.unknown_format) {
			spec.extensible = true;
			spec.format_tag = 0;
		}
		winhost::audio_add_device(spec);
		errors.clear();
		if (*c.call) {
			winhost::fail_next(c.call, DWORD(E_FAIL));
		}
		EXPECT_EQ(driver.init(), ERR_CANT_OPEN) << c.call;
		std::vector<std::string> expected = c.errors;
		expected.push_back("WASAPI: init_output_device error.");
		EXPECT_EQ(errors.get_shown_errors(), expected) << c.call;
	}
	// Without any render endpoint the default cannot be found either.
	winhost::audio_reset();
	errors.clear();
	EXPECT_EQ(driver.init(), ERR_CANT_OPEN);
	EXPECT_EQ(errors.get_shown_errors(), (std::vector<std::string>{E, "WASAPI: init_output_device error."}));
}

TEST_F(WasapiTest, CaptureOpensTheClassicStreamAndRefusesASecondStart) {
	winhost::audio_add_device(microphone());
	ASSERT_EQ(driver.input_start(), OK);
	std::vector<winhost::AudioStreamInfo> streams = winhost::audio_streams("mic");
	ASSERT_EQ(streams.size(), 1u);
	EXPECT_FALSE(streams[0].low_latency);
	EXPECT_EQ(streams[0].buffer_duration, 10000000);
	EXPECT_TRUE(streams[0].started);
	// The ring holds eight samples per frame of the capture buffer.
	EXPECT_EQ(driver.get_input_buffer().size(), 960 * 8);

	EXPECT_EQ(driver.input_start(), ERR_ALREADY_IN_USE);
	EXPECT_EQ(errors.get_shown_errors(), std::vector<std::string>{"WASAPI: init_input_device error"});
	EXPECT_EQ(driver.input_stop(), OK);
	EXPECT_FALSE(winhost::audio_streams("mic")[0].started);
	// Stopped, it can start again on a new stream.
	EXPECT_EQ(driver.input_start(), OK);
	EXPECT_EQ(winhost::audio_streams("mic").size(), 2u);
	// The notification client moved between enumerators instead of piling up.
	EXPECT_EQ(winhost::audio_notification_client_count(), 1u);
}

// The Windows OS object registers its driver ahead of the dummy driver while it lives.
TEST(AudioDriverWASAPIRegistration, TheOSObjectRegistersItsDriverWhileItLives) {
	const int before = AudioDriverManager::get_driver_count();
	{
		OS_Windows os;
		ASSERT_EQ(AudioDriverManager::get_driver_count(), before + 1);
		EXPECT_STREQ(AudioDriverManager::get_driver(before - 1)->get_name(), "WASAPI");
		EXPECT_STREQ(AudioDriverManager::get_driver(before)->get_name(), "Dummy");
	}
	EXPECT_EQ(AudioDriverManager::get_driver_count(), before);
}

} // namespace test_audio_driver_wasapi_local
