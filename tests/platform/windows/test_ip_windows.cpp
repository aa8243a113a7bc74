#include "drivers/windows/ip_windows.h"

#include "core/os/memory.h"
#include "drivers/unix/ip_unix.h"
#include "platform/windows/host/winhost.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_ip_windows_local {

// A resolver beside the engine's IP singleton, as tests may make them.
class IPWindowsTest : public testing::Test {
protected:
	IPWindows *ip = nullptr;
	void SetUp() override { ip = memnew(IPWindows); }
	void TearDown() override { memdelete(ip); }
};

std::vector<String> texts(const Vector<IPAddress> &p_addresses) {
	std::vector<String> result;
	for (const IPAddress &address : p_addresses) {
		result.push_back(String(address));
	}
	return result;
}

TEST_F(IPWindowsTest, ResolvesNamesAndNumbersOnce) {
	struct Case {
		const char *name;
		IP::Type type;
		std::vector<String> expected;
	};
	const Case cases[] = {
			{"localhost", IP::TYPE_IPV4, {"127.0.0.1"}},
			{"127.0.0.1", IP::TYPE_ANY, {"127.0.0.1"}},
			{"::1", IP::TYPE_IPV6, {"0:0:0:0:0:0:0:1"}},
			{"zv-no-such-host.invalid", IP::TYPE_ANY, {}},
	};
	for (const Case &c : cases) {
		Vector<IPAddress> addresses;
		ip->_resolve_hostname_blocking(addresses, c.name, c.type);
		EXPECT_EQ(texts(addresses), c.expected) << c.name;
	}
	// Every socket type getaddrinfo lists gives the address once; IPv6 only
	// where the machine has it configured.
	Vector<IPAddress> any;
	ip->_resolve_hostname_blocking(any, "localhost", IP::TYPE_ANY);
	std::vector<String> found = texts(any);
	EXPECT_EQ(std::count(found.begin(), found.end(), String("127.0.0.1")), 1);
	EXPECT_LE(std::count(found.begin(), found.end(), String("0:0:0:0:0:0:0:1")), 1);
}

TEST_F(IPWindowsTest, InterfacesAgreeWithTheHostList) {
	HashMap<String, IP::Interface_Info> windows;
	ip->get_local_interfaces(&windows);
	IPUnix *host_ip = memnew(IPUnix);
	HashMap<String, IP::Interface_Info> host;
	host_ip->get_local_interfaces(&host);
	memdelete(host_ip);

	ASSERT_TRUE(windows.has("lo"));
	EXPECT_EQ(windows.size(), host.size());
	for (const KeyValue<String, IP::Interface_Info> &entry : windows) {
		const IP::Interface_Info &info = entry.value;
		ASSERT_TRUE(host.has(entry.key)) << entry.key.utf8().get_data();
		EXPECT_EQ(info.name, entry.key);
		EXPECT_EQ(info.index, host[entry.key].index);
		// The friendly name is not asked for.
		EXPECT_EQ(info.name_friendly, "");
		ASSERT_FALSE(info.ip_addresses.is_empty());
		for (const IPAddress &address : info.ip_addresses) {
			EXPECT_TRUE(host[entry.key].ip_addresses.has(address)) << String(address).utf8().get_data();
		}
		EXPECT_EQ(info.ip_addresses.size(), host[entry.key].ip_addresses.size());
	}
	// Loopback's IPv4 address comes in mapped form, so it counts as IPv4.
	bool loopback_v4 = false;
	for (const IPAddress &address : windows["lo"].ip_addresses) {
		loopback_v4 = loopback_v4 || (address.is_ipv4() && String(address) == "127.0.0.1");
	}
	EXPECT_TRUE(loopback_v4);
}

TEST_F(IPWindowsTest, AdapterListGrowsItsBufferAndReportsFailure) {
	// Told the buffer is too small, the list is asked for again in the size reported.
	winhost::fail_next("GetAdaptersAddresses", ERROR_BUFFER_OVERFLOW);
	HashMap<String, IP::Interface_Info> interfaces;
	ip->get_local_interfaces(&interfaces);
	EXPECT_TRUE(interfaces.has("lo"));

	HashMap<String, IP::Interface_Info> untouched;
	IP::Interface_Info kept;
	kept.name = "kept";
	untouched["kept"] = kept;
	ErrorCapture capture;
	winhost::fail_next("GetAdaptersAddresses", ERROR_NOT_ENOUGH_MEMORY);
	ip->get_local_interfaces(&untouched);
	EXPECT_EQ(untouched.size(), 1u);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Method/function failed.");
	EXPECT_EQ(errors[0].message, "Call to GetAdaptersAddresses failed with error 8.");
}

} // namespace test_ip_windows_local
