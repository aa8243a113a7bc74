#include "drivers/unix/ip_unix.h"

#include <gtest/gtest.h>

namespace test_ip_unix_local {

TEST(IPUnix, ResolvesLocalhostAndListsTheLoopbackInterface) {
	IP *ip = IP::get_singleton();
	ASSERT_NE(ip, nullptr);
	const IPAddress local = ip->resolve_hostname("localhost", IP::TYPE_IPV4);
	EXPECT_EQ(String(local), String("127.0.0.1"));
	EXPECT_EQ(String(ip->resolve_hostname("127.0.0.1")), String("127.0.0.1"));

	HashMap<String, IP::Interface_Info> interfaces;
	ip->get_local_interfaces(&interfaces);
	const IP::Interface_Info *loopback = interfaces.getptr("lo");
	ASSERT_NE(loopback, nullptr);
	EXPECT_NE(loopback->ip_addresses.find(IPAddress("127.0.0.1")), -1);
	EXPECT_EQ(loopback->name_friendly, String("lo"));
}
} // namespace test_ip_unix_local
