#include "core/crypto/crypto_core.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_crypto_core_random_local {

// An OS whose entropy is a counting byte sequence, or a failure.
class CountingEntropyOS : public TestOS {
public:
	bool fails = false;
	uint8_t next = 0;

	Error get_entropy(uint8_t *r_buffer, int p_bytes) override {
		if (fails) {
			return FAILED;
		}
		for (int i = 0; i < p_bytes; i++) {
			r_buffer[i] = next++;
		}
		return OK;
	}
};

// The OS of one test, made only when the program has none.
class CryptoCoreRandom : public testing::Test {
protected:
	CountingEntropyOS *os = nullptr;

	void SetUp() override {
		ASSERT_EQ(OS::get_singleton(), nullptr);
		os = memnew(CountingEntropyOS);
		// Every report here is expected and checked through captures.
		os->set_stdout_enabled(false);
		os->set_stderr_enabled(false);
	}
	void TearDown() override {
		if (os) {
			memdelete(os);
		}
	}

	std::vector<uint8_t> first_bytes_after_seeding(uint8_t p_entropy_start) {
		os->next = p_entropy_start;
		CryptoCore::RandomGenerator generator;
		EXPECT_EQ(generator.init(), OK);
		std::vector<uint8_t> bytes(64);
		EXPECT_EQ(generator.get_random_bytes(bytes.data(), bytes.size()), OK);
		return bytes;
	}
};

TEST_F(CryptoCoreRandom, HookPassesOnTheOSEntropyOrFails) {
	const struct {
		bool has_os;
		bool fails;
	} cases[] = {{true, false}, {true, true}, {false, false}};
	for (const auto &test : cases) {
		os->fails = test.fails;
		os->next = 7;
		if (!test.has_os) {
			memdelete(os);
			os = nullptr;
		}
		uint8_t buffer[4] = {};
		size_t produced = 99;
		ErrorCapture capture;
		const int ret = mbedtls_hardware_poll(nullptr, buffer, sizeof(buffer), &produced);
		const bool works = test.has_os && !test.fails;
		EXPECT_EQ(ret, works ? 0 : -0x003C);
		EXPECT_EQ(produced, works ? sizeof(buffer) : 0u);
		if (works) {
			EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{7, 8, 9, 10}));
			EXPECT_TRUE(capture.get_errors().empty());
		} else {
			EXPECT_EQ(capture.get_shown_errors(),
					  std::vector<std::string>{"Condition \"err\" is true. Returning: -0x003C"});
		}
	}
}

// A generator's collector has the OS hook as its only source: the same OS
// entropy gives the same stream, other entropy another one.
TEST_F(CryptoCoreRandom, GeneratorsDrawOnlyOnTheOSEntropy) {
	const std::vector<uint8_t> first = first_bytes_after_seeding(0);
	EXPECT_EQ(first_bytes_after_seeding(0), first);
	EXPECT_NE(first_bytes_after_seeding(1), first);
}

TEST_F(CryptoCoreRandom, DrawLimitsAndFailures) {
	CryptoCore::RandomGenerator generator;
	std::vector<uint8_t> bytes(1025);
	{
		ErrorCapture capture;
		EXPECT_EQ(generator.get_random_bytes(bytes.data(), 16), FAILED) << "not seeded yet";
		ASSERT_EQ(capture.get_shown_errors().size(), 1u);
		EXPECT_EQ(capture.get_shown_errors()[0].rfind("Failed to generate random bytes. Error: ", 0), 0u);
	}
	ASSERT_EQ(generator.init(), OK);
	EXPECT_EQ(generator.get_random_bytes(bytes.data(), 1024), OK);
	{
		ErrorCapture capture;
		EXPECT_EQ(generator.get_random_bytes(bytes.data(), 1025), FAILED);
		EXPECT_EQ(capture.get_errors().size(), 1u);
	}

	os->fails = true;
	CryptoCore::RandomGenerator starved;
	ErrorCapture capture;
	EXPECT_EQ(starved.init(), FAILED);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back().error, "Condition \"ret\" is true. Returning: FAILED");
	EXPECT_EQ(errors.back().message.rfind(" failed\n  ! mbedtls_ctr_drbg_seed returned an error -", 0), 0u);
}

} // namespace test_crypto_core_random_local
