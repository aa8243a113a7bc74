#include "core/debugger/remote_debugger_peer.h"

#include "core/config/project_settings.h"
#include "core/io/marshalls.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/tcp_server.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_remote_debugger_peer_local {

using Bytes = std::vector<uint8_t>;

// Waits up to five seconds for p_done.
bool wait_until(const std::function<bool()> &p_done) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!p_done()) {
		if (std::chrono::steady_clock::now() > deadline) {
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}

// One packet: the value's encoding behind its length.
Bytes frame(const Variant &p_message, bool p_full_objects = false) {
	int len = 0;
	EXPECT_EQ(encode_variant(p_message, nullptr, len, p_full_objects), OK);
	Bytes bytes(size_t(len) + 4);
	store_le_uint32(uint32_t(len), bytes.data());
	EXPECT_EQ(encode_variant(p_message, bytes.data() + 4, len, p_full_objects), OK);
	return bytes;
}

Bytes length_only(uint32_t p_length) {
	Bytes bytes(4);
	store_le_uint32(p_length, bytes.data());
	return bytes;
}

// The editor's side: a server on loopback that the engine's peer connects to.
class RemoteDebuggerPeerConcurrency : public testing::Test {
protected:
	TestOS os;
	ProjectSettings settings;
	ErrorCapture capture;
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> editor;
	Ref<RemoteDebuggerPeer> peer;

	void SetUp() override {
		settings.set_setting("network/limits/debugger/max_queued_messages", 4);
		server.instantiate();
		ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
		peer = RemoteDebuggerPeerTCP::create_tcp("tcp://127.0.0.1:" + itos(server->get_local_port()));
		ASSERT_TRUE(peer.is_valid());
		ASSERT_TRUE(wait_until([&] { return server->is_connection_available(); }));
		editor = server->take_connection();
	}

	void TearDown() override {
		if (peer.is_valid()) {
			peer->close_connection();
		}
	}

	void send(const Bytes &p_bytes) { ASSERT_EQ(editor->put_data(p_bytes.data(), int(p_bytes.size())), OK); }

	// Reads one framed message the engine sent.
	Array receive() {
		if (!wait_until([&] { return editor->get_available_bytes() >= 4; })) {
			return Array();
		}
		uint8_t header[4];
		EXPECT_EQ(editor->get_data(header, 4), OK);
		Bytes payload(load_le_uint32(header));
		EXPECT_EQ(editor->get_data(payload.data(), int(payload.size())), OK);
		Variant value;
		EXPECT_EQ(decode_variant(value, payload.data(), int(payload.size())), OK);
		return value;
	}

	bool wait_for_disconnect() {
		return wait_until([&] { return !peer->is_peer_connected(); });
	}
};

TEST_F(RemoteDebuggerPeerConcurrency, MessagesTravelBothWaysInOrder) {
	ASSERT_TRUE(peer->is_peer_connected());
	EXPECT_EQ(peer->get_max_message_size(), 8388608);
	const Array first{"output", 1, Array{"a"}};
	const Array second{"set_pid", 1, Array{42}};
	EXPECT_EQ(peer->queue_message(first), OK);
	EXPECT_EQ(peer->queue_message(second), OK);
	EXPECT_EQ(receive(), first);
	EXPECT_EQ(receive(), second);

	// Two messages in one write, then one split across two writes.
	Bytes both = frame(Array{"step", 1, Array()});
	const Bytes next = frame(Array{"next", 1, Array()});
	both.insert(both.end(), next.begin(), next.end());
	send(both);
	const Bytes split = frame(Array{"out", 1, Array{1.5}});
	send(Bytes(split.begin(), split.begin() + 6));
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	send(Bytes(split.begin() + 6, split.end()));
	ASSERT_TRUE(wait_until([&] { return peer->has_pending_message(); }));
	std::vector<Array> received;
	ASSERT_TRUE(wait_until([&] {
		while (peer->has_pending_message()) {
			received.push_back(peer->get_message());
		}
		return received.size() == 3;
	}));
	EXPECT_EQ(received[0], (Array{"step", 1, Array()}));
	EXPECT_EQ(received[1], (Array{"next", 1, Array()}));
	EXPECT_EQ(received[2], (Array{"out", 1, Array{1.5}}));
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

TEST_F(RemoteDebuggerPeerConcurrency, MalformedPacketsAreDroppedAndTheConnectionStays) {
	const Bytes garbage = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
	Bytes bad = length_only(uint32_t(garbage.size()));
	bad.insert(bad.end(), garbage.begin(), garbage.end());
	Ref<RefCounted> object;
	object.instantiate();
	struct Case {
		Bytes bytes;
		const char *shown;
	};
	const Case cases[] = {
			{frame("not an array"), "Malformed packet received, not an Array."},
			{bad, "Condition \"read != in_pos || err != OK\" is true."},
			// Objects from the peer are never created.
			{frame(Array{"evaluate", 1, Array{Variant(object.ptr())}}, true),
			 "Condition \"read != in_pos || err != OK\" is true."},
	};
	for (const Case &c : cases) {
		capture.clear();
		send(c.bytes);
		// The decoder may explain first; the peer's own report comes last.
		ASSERT_TRUE(wait_until([&] {
			const std::vector<std::string> errors = capture.get_shown_errors();
			return !errors.empty() && errors.back() == c.shown;
		}));
		EXPECT_TRUE(peer->is_peer_connected());
		EXPECT_FALSE(peer->has_pending_message());
	}
	send(frame(Array{"evaluate", 1, Array{"ok"}}));
	ASSERT_TRUE(wait_until([&] { return peer->has_pending_message(); }));
	EXPECT_EQ(peer->get_message(), (Array{"evaluate", 1, Array{"ok"}}));
}

TEST_F(RemoteDebuggerPeerConcurrency, HostileLengthsEndTheConnection) {
	struct Case {
		uint32_t length;
		const char *shown;
	};
	const Case cases[] = {
			{8388613, "Remote debugger: Packet too large (8388613 > 8388612 bytes). Disconnecting."},
			{0xFFFFFFFF, "Remote debugger: Packet too large (4294967295 > 8388612 bytes). Disconnecting."},
			{0, "Remote debugger: Connection lost while reading packet payload."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.length);
		capture.clear();
		send(length_only(c.length));
		ASSERT_TRUE(wait_for_disconnect());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.shown});
		// Once down, the peer stays down and refuses nothing it cannot send.
		EXPECT_FALSE(peer->is_peer_connected());
		peer->close_connection();
		SetUp();
	}
}

TEST_F(RemoteDebuggerPeerConcurrency, OversizedOutgoingMessagesAreDroppedAndTheConnectionStays) {
	// [name, thread, [bytes]]: the byte array's encoding alone fills the buffer.
	PackedByteArray bytes;
	bytes.resize(RemoteDebuggerPeerTCP::OUT_BUFFER_SIZE);
	EXPECT_EQ(peer->queue_message(Array{"big", 1, Array{bytes}}), OK);
	EXPECT_EQ(peer->queue_message(Array{"small", 1, Array()}), OK);
	EXPECT_EQ(receive(), (Array{"small", 1, Array()}));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"err != OK || size > out_buf.size() - 4\" is true. Continuing."});
	EXPECT_TRUE(peer->is_peer_connected());
}

TEST_F(RemoteDebuggerPeerConcurrency, ClosingTheEditorEndsTheConnectionForGood) {
	editor->disconnect_from_host();
	ASSERT_TRUE(wait_for_disconnect());
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(peer->is_peer_connected());
}

TEST_F(RemoteDebuggerPeerConcurrency, QueuesAreBoundedInBothDirections) {
	// Outgoing: the fifth message is refused while the thread has not sent any.
	peer->close_connection();
	peer = Ref<RemoteDebuggerPeer>();
	SetUp();
	int refused = 0;
	for (int i = 0; i < 64; i++) {
		refused += peer->queue_message(Array{"m", 1, Array{i}}) == ERR_OUT_OF_MEMORY ? 1 : 0;
	}
	EXPECT_GT(refused, 0);

	// Incoming: reading pauses after max + 1 messages and resumes once they are taken.
	Bytes many;
	for (int i = 0; i < 8; i++) {
		const Bytes one = frame(Array{"x", 1, Array{i}});
		many.insert(many.end(), one.begin(), one.end());
	}
	send(many);
	std::vector<int> seen;
	ASSERT_TRUE(wait_until([&] {
		while (peer->has_pending_message()) {
			seen.push_back(int(Array(peer->get_message()[2])[0]));
		}
		return seen.size() == 8;
	}));
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(RemoteDebuggerPeerConcurrency, EmptyQueueAndBadAddressesAreReported) {
	capture.clear();
	EXPECT_EQ(peer->get_message(), Array());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"No remote debugger messages in queue."});

	capture.clear();
	EXPECT_TRUE(RemoteDebuggerPeerTCP::create_tcp("udp://127.0.0.1:1").is_null());
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Condition \"!p_uri.begins_with(\"tcp://\")\" is true. Returning: Ref<RemoteDebuggerPeer>()"});

	// Port 70000 keeps 16 bits (4464); an empty port is 0, which the stream refuses.
	capture.clear();
	EXPECT_TRUE(RemoteDebuggerPeerTCP::create_tcp("tcp://127.0.0.1:").is_null());
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back(), "Remote Debugger: Unable to connect to host '127.0.0.1:0'.");
}

} // namespace test_remote_debugger_peer_local
