#include "core/io/delta_encoding.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <zstd.h>

#include <string>

namespace test_delta_encoding_local {

Vector<uint8_t> bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

// A patch from p_old to p_new; without the content size when p_record_size is false.
Vector<uint8_t> make_delta(const std::string &p_old, const std::string &p_new, bool p_record_size = true) {
	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, p_record_size ? 1 : 0);
	ZSTD_CCtx_refPrefix(cctx, p_old.data(), p_old.size());
	std::string frame(ZSTD_compressBound(p_new.size()), '\0');
	const size_t written = ZSTD_compress2(cctx, frame.data(), frame.size(), p_new.data(), p_new.size());
	ZSTD_freeCCtx(cctx);
	EXPECT_FALSE(ZSTD_isError(written));
	frame.resize(written);
	return bytes_of(std::string("ZVDL\x01", 5) + frame);
}

TEST(DeltaEncoding, DecodesAgainstTheOldContent) {
	const std::string old_text(2000, 'a');
	const std::string new_text = old_text + "tail";
	Vector<uint8_t> decoded;
	ASSERT_EQ(DeltaEncoding::decode_delta(bytes_of(old_text), make_delta(old_text, new_text), decoded), OK);
	EXPECT_EQ(decoded, bytes_of(new_text));
}

TEST(DeltaEncoding, RefusesBadPatches) {
	const std::string old_text = "old content";
	Vector<uint8_t> bad_version = make_delta(old_text, "new");
	bad_version.write[4] = 2;
	struct Case {
		const char *name;
		Vector<uint8_t> delta;
		Error error;
		const char *message;
	};
	const Case cases[] = {
			{"short", bytes_of("ZVDL"), ERR_INVALID_DATA, "Failed to decode delta. File size (4) is too small."},
			{"magic", bytes_of(std::string("ZVDX\x01", 5)), ERR_FILE_CORRUPT,
			 "Failed to decode delta. Header is invalid."},
			{"version", bad_version, ERR_FILE_UNRECOGNIZED, "Failed to decode delta. Expected version 1 but found 2."},
			{"header only", bytes_of(std::string("ZVDL\x01", 5)), FAILED,
			 "Failed to decode delta. Unable to find decompressed size."},
			{"no size", make_delta(old_text, "new", false), FAILED,
			 "Failed to decode delta. Unable to find decompressed size."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		Vector<uint8_t> decoded;
		EXPECT_EQ(DeltaEncoding::decode_delta(bytes_of(old_text), c.delta, decoded), c.error) << c.name;
		ASSERT_EQ(capture.get_shown_errors().size(), 1u) << c.name;
		EXPECT_EQ(capture.get_shown_errors()[0].rfind(c.message, 0), 0u) << c.name;
	}
}

} // namespace test_delta_encoding_local
