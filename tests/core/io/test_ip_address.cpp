#include "core/io/ip_address.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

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

// Text in, the value's flags, its text form and the one report it makes.
TEST(IPAddress, TextConstructionAndTextForm) {
	const struct {
		const char *text;
		bool valid;
		bool wildcard;
		bool ipv4;
		const char *form;
		const char *report;
	} cases[] = {
			{"*", false, true, false, "*", nullptr},
			{"", false, false, true, "", "Invalid IPv4 address: "},
			{"255.255.255.255", true, false, true, "255.255.255.255", nullptr},
			{"001.002.003.004", true, false, true, "1.2.3.4", nullptr},
			{"256.1.1.1", false, false, true, "", "Invalid IPv4 address: 256.1.1.1"},
			{" 1.2.3.4", false, false, true, "", "Invalid IPv4 address:  1.2.3.4"},
			{"1111.2222.3.4444", false, false, false, "", "Invalid IP address."},
			{"::", true, false, false, "0:0:0:0:0:0:0:0", nullptr},
			{"::1", true, false, false, "0:0:0:0:0:0:0:1", nullptr},
			{"ABCD::Ef", true, false, false, "abcd:0:0:0:0:0:0:ef", nullptr},
			{"::ffff:192.168.0.1", true, false, true, "192.168.0.1", nullptr},
			{"1.2.3.4:80", false, false, false, "", "Invalid IPv6 address: 1.2.3.4:80"},
			{"[::1]", false, false, false, "", "Invalid IPv6 address: [::1]"},
			{"1111:2222:3333:4444:5555:6666:7777:8888:9", false, false, false, "", "Invalid IP address."},
	};
	for (const auto &test : cases) {
		ErrorCapture capture;
		const IPAddress address(test.text);
		EXPECT_EQ(address.is_valid(), test.valid) << test.text;
		EXPECT_EQ(address.is_wildcard(), test.wildcard) << test.text;
		EXPECT_EQ(address.is_ipv4(), test.ipv4) << test.text;
		EXPECT_EQ(String(address), String(test.form)) << test.text;
		const std::vector<std::string> reports = capture.get_shown_errors();
		if (test.report) {
			ASSERT_EQ(reports.size(), 1u) << test.text;
			EXPECT_EQ(reports[0], test.report);
		} else {
			EXPECT_TRUE(reports.empty()) << test.text;
		}
		if (test.valid) {
			EXPECT_EQ(IPAddress(String(address)), address) << "text form parses back: " << test.text;
		}
	}
}

TEST(IPAddress, EqualityNeedsTwoValidAddresses) {
	ErrorCapture capture;
	EXPECT_NE(IPAddress(), IPAddress());
	EXPECT_NE(IPAddress("*"), IPAddress("*"));
	EXPECT_NE(IPAddress("bad"), IPAddress("bad"));
	EXPECT_EQ(IPAddress("1.2.3.4"), IPAddress("::ffff:1.2.3.4"));
	EXPECT_EQ(IPAddress("1.2.3.4"), IPAddress(1, 2, 3, 4));
	EXPECT_EQ(IPAddress(257, 2, 3, 4), IPAddress("1.2.3.4")) << "octets are cut to 8 bits";
	EXPECT_EQ(IPAddress("1:2:3:4::5:6:7:8"), IPAddress("1:2:3:4:5:6:7:8"));
	EXPECT_NE(IPAddress("::1"), IPAddress("::2"));
}

TEST(IPAddress, Ipv4BytesOfAnIpv6AddressAreReported) {
	ErrorCapture capture;
	const IPAddress address("::1");
	const uint8_t *bytes = address.get_ipv4();
	EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0, 0, 0, 1}));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"IPv4 requested, but current IP is IPv6."});

	IPAddress changed("1.2.3.4");
	const uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8};
	changed.set_ipv6(v6);
	EXPECT_FALSE(changed.is_ipv4());
	EXPECT_EQ(String(changed), String("2001:db8:0:0:0:0:0:0"));
	changed.clear();
	EXPECT_FALSE(changed.is_valid());
	EXPECT_EQ(String(changed), String());
}

} // namespace test_ip_address_local
