#include "core/crypto/crypto_core.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_crypto_core_local {

// The test vectors of RFC 4648, section 10.
TEST(CryptoCore, Base64Vectors) {
	const char *const vectors[][2] = {
			{"", ""},
			{"f", "Zg=="},
			{"fo", "Zm8="},
			{"foo", "Zm9v"},
			{"foob", "Zm9vYg=="},
			{"fooba", "Zm9vYmE="},
			{"foobar", "Zm9vYmFy"},
	};
	for (const auto &vector : vectors) {
		const std::string bytes = vector[0];
		const std::string text = vector[1];
		EXPECT_EQ(CryptoCore::b64_encode_text(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()),
				  String(vector[1]));
		uint8_t decoded[16] = {};
		size_t length = 99;
		ASSERT_EQ(CryptoCore::b64_decode(decoded, sizeof(decoded), &length,
										 reinterpret_cast<const uint8_t *>(text.data()), text.size()),
				  0)
				<< text;
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(decoded), length), bytes);
	}
}

TEST(CryptoCore, Base64DecodeFailures) {
	const char *const invalid[] = {"Zm9v!A==", "Z===", "Zg=a"};
	for (const char *text : invalid) {
		uint8_t decoded[16];
		size_t length = 0;
		EXPECT_NE(CryptoCore::b64_decode(decoded, sizeof(decoded), &length, reinterpret_cast<const uint8_t *>(text),
										 strlen(text)),
				  0)
				<< text;
	}
	uint8_t small[2];
	size_t length = 0;
	EXPECT_NE(CryptoCore::b64_decode(small, sizeof(small), &length, reinterpret_cast<const uint8_t *>("Zm9v"), 4), 0);
}

} // namespace test_crypto_core_local
