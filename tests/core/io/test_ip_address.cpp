#include "core/io/ip_address.h"

#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <array>

namespace test_ip_address_local {

using Bytes = std::array<uint8_t, 16>;

TEST(IPAddress, ParsesIpv4FromAStartIndex) {
	const struct {
		const char *text;
		int start;
		bool valid;
		std::array<uint8_t, 4> bytes;
	} cases[] = {
			{"192.168.0.1", 0, true, {192, 168, 0, 1}},
			{"x=10.0.0.255", 2, true, {10, 0, 0, 255}},
			{"0000000255.0.0.0", 0, true, {255, 0, 0, 0}},
			{"1.2.3.4", 7, false, {}},
			{"1.2.3.4", -1, false, {}},
			{"1.2.3.", 0, false, {}},
			{".1.2.3", 0, false, {}},
			{"1.2.3.4 ", 0, false, {}},
			{"1.2.3.+4", 0, false, {}},
			{"1.2.3.1000", 0, false, {}},
	};
	for (const auto &test : cases) {
		std::array<uint8_t, 4> bytes = {9, 9, 9, 9};
		EXPECT_EQ(IPAddress::parse_ipv4(test.text, test.start, bytes.data()), test.valid) << test.text;
		if (test.valid) {
			EXPECT_EQ(bytes, test.bytes) << test.text;
		}
	}
}

TEST(IPAddress, ParsesIpv6IntoBigEndianGroups) {
	const struct {
		const char *text;
		Bytes bytes;
	} cases[] = {
			{"::", {}},
			{"::1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
			{"1::", {0, 1}},
			{"1:2:3:4:5:6:7:8", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
			{"1:2:3:4:5:6:7::8", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
			{"abCD:12::fe:1", {0xAB, 0xCD, 0, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0, 1}},
			{"::ffff:1.2.3.4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4}},
			{"0:0:0:0:0:FFFF:10.0.0.1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0, 1}},
	};
	for (const auto &test : cases) {
		Bytes bytes;
		bytes.fill(0x55);
		EXPECT_TRUE(IPAddress::parse_ipv6(test.text, bytes.data())) << test.text;
		EXPECT_EQ(bytes, test.bytes) << test.text;
	}
}

TEST(IPAddress, RefusesMalformedIpv6) {
	const char *const cases[] = {
			"",
			":",
			":1:2:3:4:5:6:7",
			"1:2:3:4:5:6:7:",
			"1:2:3:4:5:6:7",
			"1:2:3:4:5:6:7:8:9",
			"1::2::3",
			"::1:2:3:4:5:6:7:8",
			"12345::",
			"1:2:3:4:5:6:7:8::",
			"1 ::",
			"::ffff:1.2.3",
			"::1.2.3.4",
			"0:0:0:0:ffff:1.2.3.4",
			"::0:ffff:1.2.3.4.5",
			"1.2.3.4",
	};
	for (const char *text : cases) {
		Bytes bytes;
		EXPECT_FALSE(IPAddress::parse_ipv6(text, bytes.data())) << text;
	}
}

} // namespace test_ip_address_local
