#include "kestro_cpp/platform/hresult_text.h"

#include <gtest/gtest.h>

namespace test_hresult_text_local {

TEST(HresultText, PrintsTheCodeAsSignedHex) {
	EXPECT_EQ(kestro::hresult_text(int32_t(0x80004005), "Failed to start Media Foundation."),
			  "Failed to start Media Foundation. HRESULT: -7fffbffb");
	EXPECT_EQ(kestro::hresult_text(int32_t(0x80010106), "x"), "x HRESULT: -7ffefefa");
	EXPECT_EQ(kestro::hresult_text(1, "x"), "x HRESULT: 1");
	EXPECT_EQ(kestro::hresult_text(INT32_MIN, "x"), "x HRESULT: -80000000");
}

} // namespace test_hresult_text_local
