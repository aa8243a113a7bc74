#include "core/io/tcp_server.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_tcp_server_local {

TEST(TCPServer, ListenStopAndListenAgain) {
	Ref<TCPServer> server;
	server.instantiate();
	EXPECT_FALSE(server->is_listening());
	EXPECT_FALSE(server->is_connection_available());
	EXPECT_TRUE(server->take_connection().is_null());

	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	EXPECT_TRUE(server->is_listening());
	const int port = server->get_local_port();
	EXPECT_GT(port, 0);
	EXPECT_TRUE(server->take_connection().is_null()) << "nobody waits";
	{
		ErrorCapture capture;
		EXPECT_EQ(server->listen(0), ERR_ALREADY_IN_USE);
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>{"Condition \"_sock->is_open()\" is true. Returning: ERR_ALREADY_IN_USE"});
	}

	// A second server cannot take the port and stays stopped; a free port then works.
	Ref<TCPServer> rival;
	rival.instantiate();
	{
		ErrorCapture capture;
		EXPECT_EQ(rival->listen(uint16_t(port), IPAddress("127.0.0.1")), ERR_ALREADY_IN_USE);
	}
	EXPECT_FALSE(rival->is_listening());
	EXPECT_EQ(rival->listen(0, IPAddress("127.0.0.1")), OK);

	server->stop();
	EXPECT_FALSE(server->is_listening());
	{
		ErrorCapture capture;
		EXPECT_EQ(server->get_local_port(), 0);
	}
	EXPECT_EQ(server->listen(0, IPAddress("*")), OK) << "every address, any family";
	EXPECT_TRUE(server->is_listening());
}

TEST(TCPServer, BindAddressMustBeAnAddressOrTheWildcard) {
	Ref<TCPServer> server;
	server.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(int(server->call("listen", 0, "localhost")), int(ERR_INVALID_PARAMETER));
	EXPECT_FALSE(server->is_listening());
}

} // namespace test_tcp_server_local
