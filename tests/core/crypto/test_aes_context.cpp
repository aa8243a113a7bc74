#include "core/crypto/aes_context.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_aes_context_local {

Vector<uint8_t> hex(const char *p_text) {
	Vector<uint8_t> bytes;
	for (const char *c = p_text; c[0] && c[1]; c += 2) {
		bytes.push_back(uint8_t(std::stoi(std::string(c, 2), nullptr, 16)));
	}
	return bytes;
}

std::vector<uint8_t> plain(const Vector<uint8_t> &p_bytes) {
	return std::vector<uint8_t>(p_bytes.ptr(), p_bytes.ptr() + p_bytes.size());
}

constexpr const char *KEY_128 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char *KEY_256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
constexpr const char *IV = "000102030405060708090a0b0c0d0e0f";
constexpr const char *PLAINTEXT = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

// NIST SP 800-38A, F.1.1, F.1.5, F.2.1 and F.2.5: the first two blocks.
TEST(AESContext, Sp800_38aVectorsBothWays) {
	const struct {
		const char *name;
		AESContext::Mode encrypt;
		AESContext::Mode decrypt;
		const char *key;
		const char *ciphertext;
	} cases[] = {
			{"ECB-AES128", AESContext::MODE_ECB_ENCRYPT, AESContext::MODE_ECB_DECRYPT, KEY_128,
			 "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"},
			{"ECB-AES256", AESContext::MODE_ECB_ENCRYPT, AESContext::MODE_ECB_DECRYPT, KEY_256,
			 "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"},
			{"CBC-AES128", AESContext::MODE_CBC_ENCRYPT, AESContext::MODE_CBC_DECRYPT, KEY_128,
			 "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
			{"CBC-AES256", AESContext::MODE_CBC_ENCRYPT, AESContext::MODE_CBC_DECRYPT, KEY_256,
			 "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
	};
	for (const auto &test : cases) {
		const bool cbc = test.encrypt == AESContext::MODE_CBC_ENCRYPT;
		Ref<AESContext> aes;
		aes.instantiate();
		ASSERT_EQ(aes->start(test.encrypt, hex(test.key), hex(IV)), OK) << test.name;
		const Vector<uint8_t> input = hex(PLAINTEXT);
		// Two updates over the halves chain like one.
		Vector<uint8_t> output = aes->update(input.slice(0, 16));
		output.append_array(aes->update(input.slice(16)));
		EXPECT_EQ(plain(output), plain(hex(test.ciphertext))) << test.name;
		if (cbc) {
			EXPECT_EQ(plain(aes->get_iv_state()), plain(output.slice(16))) << "the last ciphertext block";
		}
		aes->finish();
		ASSERT_EQ(aes->start(test.decrypt, hex(test.key), hex(IV)), OK) << test.name;
		EXPECT_EQ(plain(aes->update(hex(test.ciphertext))), plain(input)) << test.name;
		if (cbc) {
			EXPECT_EQ(plain(aes->get_iv_state()), plain(output.slice(16))) << "the last input block";
		}
	}
}

TEST(AESContext, RefusedCallsLeaveTheContextAsItWas) {
	Ref<AESContext> aes;
	aes.instantiate();
	const struct {
		const char *report;
		Error (*call)(AESContext *);
		Error result;
	} starts[] = {
			{"Invalid mode requested.", [](AESContext *p) { return p->start(AESContext::MODE_MAX, hex(KEY_128)); },
			 ERR_INVALID_PARAMETER},
			{"AES key must be either 16 or 32 bytes",
			 [](AESContext *p) { return p->start(AESContext::MODE_ECB_ENCRYPT, hex(KEY_256).slice(0, 24)); },
			 ERR_INVALID_PARAMETER},
			{"AES key must be either 16 or 32 bytes",
			 [](AESContext *p) { return p->start(AESContext::MODE_ECB_ENCRYPT, Vector<uint8_t>()); },
			 ERR_INVALID_PARAMETER},
			{"The initialization vector (IV) must be exactly 16 bytes.",
			 [](AESContext *p) { return p->start(AESContext::MODE_CBC_DECRYPT, hex(KEY_128), hex(IV).slice(0, 15)); },
			 ERR_INVALID_PARAMETER},
	};
	for (const auto &test : starts) {
		ErrorCapture capture;
		EXPECT_EQ(test.call(aes.ptr()), test.result) << test.report;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{test.report});
	}
	ErrorCapture capture;
	EXPECT_TRUE(aes->update(hex(IV)).is_empty());
	EXPECT_TRUE(aes->get_iv_state().is_empty());
	ASSERT_EQ(aes->start(AESContext::MODE_ECB_ENCRYPT, hex(KEY_128)), OK) << "no IV needed in ECB";
	EXPECT_EQ(aes->start(AESContext::MODE_ECB_ENCRYPT, hex(KEY_128)), ERR_ALREADY_IN_USE);
	EXPECT_TRUE(aes->update(hex(IV).slice(0, 15)).is_empty());
	EXPECT_TRUE(aes->update(Vector<uint8_t>()).is_empty());
	EXPECT_TRUE(aes->get_iv_state().is_empty());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "AESContext not started. Call 'start' before calling 'update'.",
					  "Calling 'get_iv_state' only makes sense when the context is started in CBC mode.",
					  "AESContext already started. Call 'finish' before starting a new one.",
					  "The number of bytes to be encrypted must be multiple of 16. Add padding if needed",
					  "Calling 'get_iv_state' only makes sense when the context is started in CBC mode.",
			  }));
}

} // namespace test_aes_context_local
