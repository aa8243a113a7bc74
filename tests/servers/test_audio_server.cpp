#include "servers/audio_server.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_audio_server.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace test_audio_server_local {

// A driver whose device can be made to fail.
class AudioServerTestDriver : public AudioDriver {
public:
	const char *name;
	bool fails;
	int inits = 0;

	AudioServerTestDriver(const char *p_name, bool p_fails) : name(p_name), fails(p_fails) {}
	const char *get_name() const override { return name; }
	Error init() override {
		inits++;
		return fails ? ERR_CANT_OPEN : OK;
	}
	void start() override {}
	void finish() override {}
	int get_mix_rate() const override { return 48000; }
	AudioServer::SpeakerMode get_speaker_mode() const override { return AudioServer::SPEAKER_MODE_STEREO; }
	void lock() override {}
	void unlock() override {}
	AudioServer::SpeakerMode speaker_mode = AudioServer::SPEAKER_MODE_STEREO;

	using AudioDriver::_get_configured_mix_rate;
	using AudioDriver::input_buffer;
	using AudioDriver::input_buffer_write;
	using AudioDriver::process_server_mix;
};

// A driver whose speaker mode the test picks.
class AudioServerModeDriver : public AudioServerTestDriver {
public:
	AudioServer::SpeakerMode mode;
	explicit AudioServerModeDriver(AudioServer::SpeakerMode p_mode)
		: AudioServerTestDriver("Mode", false), mode(p_mode) {}
	AudioServer::SpeakerMode get_speaker_mode() const override { return mode; }
};

class AudioDriverManagerTest : public testing::Test {
protected:
	ErrorCapture errors;
	void TearDown() override { AudioDriverManager::reset(); }
};

TEST_F(AudioDriverManagerTest, DummyStaysLast) {
	AudioServerTestDriver wasapi("WASAPI", false);
	AudioServerTestDriver other("Other", false);
	AudioDriverManager::add_driver(&wasapi);
	AudioDriverManager::add_driver(&other);
	ASSERT_EQ(AudioDriverManager::get_driver_count(), 3);
	EXPECT_STREQ(AudioDriverManager::get_driver(0)->get_name(), "WASAPI");
	EXPECT_STREQ(AudioDriverManager::get_driver(1)->get_name(), "Other");
	EXPECT_STREQ(AudioDriverManager::get_driver(2)->get_name(), "Dummy");
}

TEST_F(AudioDriverManagerTest, AFailingDriverFallsBackToTheNextOne) {
	AudioServerTestDriver broken("WASAPI", true);
	AudioServerTestDriver working("Other", false);
	AudioDriverManager::add_driver(&broken);
	AudioDriverManager::add_driver(&working);
	AudioDriverManager::initialize(0);
	EXPECT_EQ(AudioDriverManager::get_current_driver(), &working);
	EXPECT_EQ(broken.inits, 1);
	EXPECT_TRUE(errors.get_shown_errors().empty());
}

TEST_F(AudioDriverManagerTest, AChosenDriverIsTriedFirst) {
	AudioServerTestDriver first("WASAPI", false);
	AudioServerTestDriver chosen("Other", false);
	AudioDriverManager::add_driver(&first);
	AudioDriverManager::add_driver(&chosen);
	AudioDriverManager::initialize(1);
	EXPECT_EQ(AudioDriverManager::get_current_driver(), &chosen);
	EXPECT_EQ(first.inits, 0);
}

TEST_F(AudioDriverManagerTest, DummyIsTheLastResort) {
	AudioServerTestDriver broken("WASAPI", true);
	AudioDriverManager::add_driver(&broken);
	AudioDriverManager::initialize(0);
	EXPECT_STREQ(AudioDriverManager::get_current_driver()->get_name(), "Dummy");
	ASSERT_EQ(errors.get_shown_errors().size(), 1u);
	EXPECT_EQ(errors.get_shown_errors()[0], "All audio drivers failed, falling back to the dummy driver.");
}

TEST_F(AudioDriverManagerTest, ARemovedDriverLeavesTheListAndTheCurrentSlot) {
	AudioServerTestDriver first("WASAPI", false);
	AudioServerTestDriver second("Other", false);
	AudioDriverManager::add_driver(&first);
	AudioDriverManager::add_driver(&second);
	AudioDriverManager::initialize(0);
	AudioDriverManager::remove_driver(&first);
	ASSERT_EQ(AudioDriverManager::get_driver_count(), 2);
	EXPECT_EQ(AudioDriverManager::get_driver(0), &second);
	EXPECT_STREQ(AudioDriverManager::get_driver(1)->get_name(), "Dummy");
	EXPECT_EQ(AudioDriverManager::get_current_driver(), nullptr);
}

// The server's float mix reaches the driver clamped and scaled to 32-bit
// samples, with as many channels a frame as the speaker mode has.
TEST(AudioDriverMix, ScalesClampsAndFollowsTheSpeakerMode) {
	LevelAudioServer server;
	server.levels = {1.0f, -1.0f, 0.5f, 2.0f, -3.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
	const struct {
		AudioServer::SpeakerMode mode;
		int channels;
	} cases[] = {{AudioServer::SPEAKER_MODE_STEREO, 2},
				 {AudioServer::SPEAKER_SURROUND_31, 4},
				 {AudioServer::SPEAKER_SURROUND_51, 6},
				 {AudioServer::SPEAKER_SURROUND_71, 8}};
	const int32_t expected[] = {2147481600, -2147481600, 1073739776, 2147481600, -2147481600, 0, 0, 536868864};
	for (const auto &c : cases) {
		AudioServerModeDriver driver(c.mode);
		// Enough frames to cross the server's rendering chunks, plus a guard sample.
		const int frames = 300;
		std::vector<int32_t> buffer(size_t(frames * c.channels + 1), 7);
		driver.process_server_mix(frames, buffer.data());
		for (int f = 0; f < frames; f += 97) {
			for (int ch = 0; ch < c.channels; ch++) {
				EXPECT_EQ(buffer[size_t(f * c.channels + ch)], expected[ch]) << c.channels << " channels, frame " << f;
			}
		}
		EXPECT_EQ(buffer.back(), 7) << c.channels << " channels wrote past the frames";
		EXPECT_EQ(driver.get_mix_frames(), uint64_t(frames));
	}
}

TEST(AudioDriverMix, WithoutAServerTheMixIsSilence) {
	AudioServerTestDriver driver("Silent", false);
	int32_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	driver.process_server_mix(4, buffer);
	for (int32_t sample : buffer) {
		EXPECT_EQ(sample, 0);
	}
}

TEST(AudioDriverInput, TheRingWrapsAndCountsUpToItsSize) {
	AudioServerTestDriver driver("Input", false);
	driver.input_buffer.resize(3);
	for (int32_t sample = 1; sample <= 4; sample++) {
		driver.input_buffer_write(sample);
	}
	EXPECT_EQ(driver.get_input_buffer()[0], 4);
	EXPECT_EQ(driver.get_input_buffer()[1], 2);
	EXPECT_EQ(driver.get_input_position(), 1u);
	EXPECT_EQ(driver.get_input_size(), 3u);
}

TEST(AudioDriverInput, AWriteIntoAnEmptyRingIsReported) {
	ErrorCapture errors;
	AudioServerTestDriver driver("Input", false);
	driver.input_buffer_write(5);
	ASSERT_EQ(errors.get_shown_errors().size(), 1u);
	EXPECT_EQ(errors.get_shown_errors()[0], "input_buffer_write: Invalid input_position=0 input_buffer.size()=0");
	EXPECT_EQ(driver.get_input_size(), 0u);
}

} // namespace test_audio_server_local
