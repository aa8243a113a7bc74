#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_digest_local {

struct DigestCase {
	String text;
	const char *md5;
	const char *sha1;
	const char *sha256;
};

TEST(StringDigest, DigestsOfTheUtf8Form) {
	const DigestCase cases[] = {
			{"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
			 "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
			{"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
			 "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
			{String(U"h\u00E9\U0001F600"), "7510e1df27cb4446ae7f0bad18735f92",
			 "abe64ba702d268c416769a70257aedc4a92c4394",
			 "b8253ee7fe8594b9314cc12c7a9ffeeeab11e7ba9d883e083cab7c78f15dd605"},
	};
	for (const DigestCase &test : cases) {
		SCOPED_TRACE(test.sha1);
		EXPECT_EQ(test.text.md5_text(), test.md5);
		EXPECT_EQ(test.text.sha1_text(), test.sha1);
		EXPECT_EQ(test.text.sha256_text(), test.sha256);
	}
}

TEST(StringDigest, BuffersHoldTheBytesTheTextFormsSpell) {
	const String text = "abc";
	const Vector<uint8_t> md5 = text.md5_buffer();
	const Vector<uint8_t> sha1 = text.sha1_buffer();
	const Vector<uint8_t> sha256 = text.sha256_buffer();
	ASSERT_EQ(md5.size(), 16);
	ASSERT_EQ(sha1.size(), 20);
	ASSERT_EQ(sha256.size(), 32);
	EXPECT_EQ(String::hex_encode_buffer(md5.ptr(), 16), text.md5_text());
	EXPECT_EQ(String::hex_encode_buffer(sha1.ptr(), 20), text.sha1_text());
	EXPECT_EQ(String::hex_encode_buffer(sha256.ptr(), 32), text.sha256_text());
}

} // namespace test_ustring_digest_local
