#include "core/crypto/crypto_core.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test_crypto_core_local {

// The "abc" vectors of RFC 1321, FIPS 180-1 and FIPS 180-2.
TEST(CryptoCore, DigestVectors) {
	const uint8_t abc[] = {'a', 'b', 'c'};
	uint8_t md5[16];
	uint8_t sha1[20];
	uint8_t sha256[32];
	ASSERT_EQ(CryptoCore::md5(abc, 3, md5), OK);
	ASSERT_EQ(CryptoCore::sha1(abc, 3, sha1), OK);
	ASSERT_EQ(CryptoCore::sha256(abc, 3, sha256), OK);
	EXPECT_EQ(String::hex_encode_buffer(md5, 16), String("900150983cd24fb0d6963f7d28e17f72"));
	EXPECT_EQ(String::hex_encode_buffer(sha1, 20), String("a9993e364706816aba3e25717850c26c9cd0d89d"));
	EXPECT_EQ(String::hex_encode_buffer(sha256, 32),
			  String("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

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
