#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/object/class_db.h"
#include "modules/mbedtls/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_crypto_mbedtls_local {

Vector<uint8_t> bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

std::string hex_of(const Vector<uint8_t> &p_bytes) {
	static const char DIGITS[] = "0123456789abcdef";
	std::string text;
	for (const uint8_t byte : p_bytes) {
		text += DIGITS[byte >> 4];
		text += DIGITS[byte & 15];
	}
	return text;
}

class MbedTLSModule : public testing::Test {
protected:
	void SetUp() override { initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE); }
	void TearDown() override { uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE); }
};

// RFC 4231 test cases 1 and 2 (SHA-256), RFC 2202 test case 2 (SHA-1); the
// data arrives in two updates.
TEST_F(MbedTLSModule, HmacMatchesThePublishedVectors) {
	const struct {
		HashingContext::HashType type;
		std::string key;
		std::string data;
		const char *digest;
	} cases[] = {
			{HashingContext::HASH_SHA256, std::string(20, '\x0b'), "Hi There",
			 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
			{HashingContext::HASH_SHA256, "Jefe", "what do ya want for nothing?",
			 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
			{HashingContext::HASH_SHA1, "Jefe", "what do ya want for nothing?",
			 "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
	};
	for (const auto &test : cases) {
		Ref<HMACContext> hmac = HMACContext::create();
		ASSERT_TRUE(hmac.is_valid());
		ASSERT_EQ(hmac->start(test.type, bytes_of(test.key)), OK);
		const size_t half = test.data.size() / 2;
		ASSERT_EQ(hmac->update(bytes_of(test.data.substr(0, half))), OK);
		ASSERT_EQ(hmac->update(bytes_of(test.data.substr(half))), OK);
		EXPECT_EQ(hex_of(hmac->finish()), test.digest);
		// Idle again: a new computation may start.
		EXPECT_EQ(hmac->start(test.type, bytes_of(test.key)), OK);
	}
}

TEST_F(MbedTLSModule, HmacRefusesOutOfOrderCallsAndMd5) {
	Ref<HMACContext> hmac = HMACContext::create();
	ASSERT_TRUE(hmac.is_valid());
	EXPECT_EQ(hmac->get_class(), String("HMACContext"));
	ErrorCapture capture;
	EXPECT_EQ(hmac->update(bytes_of("x")), ERR_INVALID_DATA);
	EXPECT_TRUE(hmac->finish().is_empty());
	EXPECT_EQ(hmac->start(HashingContext::HASH_MD5, bytes_of("k")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(hmac->start(HashingContext::HASH_SHA256, Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	ASSERT_EQ(hmac->start(HashingContext::HASH_SHA256, bytes_of("k")), OK);
	EXPECT_EQ(hmac->start(HashingContext::HASH_SHA256, bytes_of("k")), ERR_FILE_ALREADY_IN_USE);
	EXPECT_EQ(hmac->update(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Start must be called before update.", "Start must be called before finish.",
										"Unsupported hash type.", "Key must not be empty.",
										"HMACContext already started.", "Src must not be empty."}));
}

TEST(MbedTLSModuleAbsent, HmacContextNeedsTheBackEnd) {
	ErrorCapture capture;
	EXPECT_EQ(HMACContext::create(), nullptr);
	EXPECT_EQ(ClassDB::instantiate("HMACContext"), nullptr);
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors()[0], "HMACContext is not available when the mbedtls module is disabled.");
}

} // namespace test_crypto_mbedtls_local
