#include "drivers/unix/net_socket_unix.h"

#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test_net_socket_unix_local {

class NetSocketUnixPaths : public TempDirTest {
protected:
	CharString path_bytes(const char *p_name) const { return CharString(path_of(p_name).string().c_str()); }

	static Ref<NetSocketUnix> open_unix_socket() {
		Ref<NetSocketUnix> sock;
		sock.instantiate();
		IP::Type ip_type = IP::TYPE_NONE;
		EXPECT_EQ(sock->open(NetSocket::Family::UNIX, NetSocket::TYPE_NONE, ip_type), OK);
		return sock;
	}
};

// Raw bytes, zero bytes included.
CharString bytes_of(const std::string &p_text) {
	CharString bytes;
	bytes.resize(int64_t(p_text.size()) + 1);
	for (size_t i = 0; i < p_text.size(); i++) {
		bytes.set(int64_t(i), p_text[i]);
	}
	bytes.set(int64_t(p_text.size()), 0);
	return bytes;
}

// Paths the system would not treat as a plain file name are refused before
// any bind or connect: no autobind, no abstract names, no cut or overlong paths.
TEST_F(NetSocketUnixPaths, OnlyPlainPathsThatFit) {
	const std::string folder = root.string() + "/";
	const struct {
		const char *what;
		std::string bytes;
	} cases[] = {
			{"empty", ""},
			{"abstract name", std::string("\0zorva", 6)},
			{"zero byte inside", folder + std::string("a\0b", 3)},
			{"108 bytes", folder + std::string(108 - folder.size(), 'x')},
	};
	for (const auto &test : cases) {
		for (const bool binds : {true, false}) {
			Ref<NetSocketUnix> sock = open_unix_socket();
			ErrorCapture capture;
			const SocketAddress address(bytes_of(test.bytes));
			EXPECT_EQ(binds ? sock->bind(address) : sock->connect_to_host(address), ERR_INVALID_PARAMETER)
					<< test.what << (binds ? " bind" : " connect");
			EXPECT_FALSE(sock->is_open()) << test.what;
		}
	}
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()), 0)
			<< "no file was made";
	// The longest path that fits works.
	Ref<NetSocketUnix> sock = open_unix_socket();
	const std::string longest = folder + std::string(107 - folder.size(), 'y');
	EXPECT_EQ(sock->bind(SocketAddress(bytes_of(longest))), OK);
	SocketAddress bound;
	ASSERT_EQ(sock->get_socket_address(&bound), OK);
	EXPECT_EQ(bound.family, SocketAddress::Family::UNIX);
	EXPECT_EQ(std::string(bound.path.get_data()), longest);
}

// Closing removes the socket file it made, but never a file that was there
// before or that replaced it since.
TEST_F(NetSocketUnixPaths, CloseRemovesOnlyItsOwnSocketFile) {
	std::ofstream(path_of("taken")) << "keep me";
	Ref<NetSocketUnix> sock = open_unix_socket();
	{
		ErrorCapture capture;
		EXPECT_EQ(sock->bind(SocketAddress(path_bytes("taken"))), ERR_UNAVAILABLE);
		ASSERT_EQ(capture.get_shown_errors().size(), 1u);
		EXPECT_EQ(capture.get_shown_errors()[0], "Failed to bind socket. Error: Address already in use.");
	}
	EXPECT_TRUE(std::filesystem::is_regular_file(path_of("taken")));

	sock = open_unix_socket();
	ASSERT_EQ(sock->bind(SocketAddress(path_bytes("own.sock"))), OK);
	EXPECT_TRUE(std::filesystem::is_socket(path_of("own.sock")));
	sock->close();
	EXPECT_FALSE(std::filesystem::exists(path_of("own.sock")));

	sock = open_unix_socket();
	ASSERT_EQ(sock->bind(SocketAddress(path_bytes("moved.sock"))), OK);
	std::filesystem::remove(path_of("moved.sock"));
	std::ofstream(path_of("moved.sock")) << "someone else's";
	sock->close();
	EXPECT_TRUE(std::filesystem::is_regular_file(path_of("moved.sock")));
}

// The two families do not mix, and Unix-domain sockets are streams only.
TEST_F(NetSocketUnixPaths, FamiliesDoNotMix) {
	ErrorCapture capture;
	Ref<NetSocketUnix> sock = open_unix_socket();
	EXPECT_EQ(sock->bind(SocketAddress(IPAddress("127.0.0.1"), 0)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(sock->connect_to_host(SocketAddress(IPAddress("127.0.0.1"), 80)), ERR_INVALID_PARAMETER);
	int sent = 0;
	const uint8_t byte = 1;
	EXPECT_EQ(sock->sendto(&byte, 1, sent, IPAddress("127.0.0.1"), 80), ERR_UNAVAILABLE);

	Ref<NetSocketUnix> inet;
	inet.instantiate();
	IP::Type ip_type = IP::TYPE_IPV4;
	ASSERT_EQ(inet->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, ip_type), OK);
	EXPECT_EQ(inet->bind(SocketAddress(path_bytes("inet.sock"))), ERR_INVALID_PARAMETER);

	Ref<NetSocketUnix> datagram;
	datagram.instantiate();
	ip_type = IP::TYPE_NONE;
	EXPECT_EQ(datagram->open(NetSocket::Family::UNIX, NetSocket::TYPE_UDP, ip_type), ERR_INVALID_PARAMETER);
	EXPECT_EQ(datagram->open(NetSocket::Family::NONE, NetSocket::TYPE_TCP, ip_type), ERR_UNAVAILABLE);
}

} // namespace test_net_socket_unix_local
