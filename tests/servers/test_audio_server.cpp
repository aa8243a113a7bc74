#include "servers/audio_server.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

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

} // namespace test_audio_server_local
