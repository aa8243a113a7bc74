#include "core/crypto/hashing_context.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_hashing_context_local {

PackedByteArray bytes_of(const char *p_text) {
	PackedByteArray bytes;
	for (const char *c = p_text; *c; c++) {
		bytes.push_back(uint8_t(*c));
	}
	return bytes;
}

String hex_of(const PackedByteArray &p_digest) {
	return String::hex_encode_buffer(p_digest.ptr(), int(p_digest.size()));
}

// The "abc" and empty-input vectors of RFC 1321, FIPS 180-1 and FIPS 180-2,
// fed whole and in two chunks.
TEST(HashingContext, DigestsMatchTheStandardVectors) {
	struct Case {
		HashingContext::HashType type;
		const char *abc;
		const char *empty;
	};
	const Case cases[] = {
			{HashingContext::HASH_MD5, "900150983cd24fb0d6963f7d28e17f72", "d41d8cd98f00b204e9800998ecf8427e"},
			{HashingContext::HASH_SHA1, "a9993e364706816aba3e25717850c26c9cd0d89d",
			 "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
			{HashingContext::HASH_SHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
			 "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
	};
	for (const Case &c : cases) {
		Ref<HashingContext> context;
		context.instantiate();
		ASSERT_EQ(context->start(c.type), OK);
		ASSERT_EQ(context->update(bytes_of("abc")), OK);
		EXPECT_EQ(hex_of(context->finish()), c.abc) << c.type;

		ASSERT_EQ(context->start(c.type), OK) << "a finished context starts again";
		ASSERT_EQ(context->update(bytes_of("ab")), OK);
		ASSERT_EQ(context->update(bytes_of("c")), OK);
		EXPECT_EQ(hex_of(context->finish()), c.abc) << c.type;

		ASSERT_EQ(context->start(c.type), OK);
		EXPECT_EQ(hex_of(context->finish()), c.empty) << c.type;
	}
}

TEST(HashingContext, MisuseIsReported) {
	Ref<HashingContext> context;
	context.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(context->update(bytes_of("abc")), ERR_UNCONFIGURED);
	EXPECT_TRUE(context->finish().is_empty());
	EXPECT_EQ(context->start(HashingContext::HashType(3)), ERR_UNAVAILABLE);

	ASSERT_EQ(context->start(HashingContext::HASH_SHA1), OK);
	EXPECT_EQ(context->start(HashingContext::HASH_MD5), ERR_ALREADY_IN_USE);
	EXPECT_EQ(context->update(PackedByteArray()), FAILED);
	ASSERT_EQ(context->update(bytes_of("abc")), OK);
	EXPECT_EQ(hex_of(context->finish()), "a9993e364706816aba3e25717850c26c9cd0d89d")
			<< "the first digest survives a refused start and an empty chunk";
	EXPECT_EQ(context->update(bytes_of("abc")), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Parameter \"ctx\" is null.",
												  "Parameter \"ctx\" is null.",
												  "Parameter \"ctx\" is null.",
												  "Condition \"ctx != nullptr\" is true. Returning: ERR_ALREADY_IN_USE",
												  "Condition \"len == 0\" is true. Returning: FAILED",
												  "Parameter \"ctx\" is null.",
										  }));

	ASSERT_EQ(context->start(HashingContext::HASH_SHA256), OK) << "a running context is freed with its object";
}

} // namespace test_hashing_context_local
