#include "core/io/packet_peer_extension.h"

#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_packet_peer_extension_local {

TEST(PacketPeerExtension, MissingHooksFailAndReportOnce) {
	Ref<PacketPeerExtension> first;
	first.instantiate();
	Ref<PacketPeerExtension> second;
	second.instantiate();
	const uint8_t payload[2] = {1, 2};
	ErrorCapture capture;
	for (PacketPeerExtension *peer : {first.ptr(), second.ptr()}) {
		const uint8_t *buffer = nullptr;
		int size = 0;
		EXPECT_EQ(peer->get_packet(&buffer, size), FAILED);
		EXPECT_EQ(peer->put_packet(payload, 2), FAILED);
		EXPECT_EQ(peer->get_available_packet_count(), 0);
		EXPECT_EQ(peer->get_max_packet_size(), 0);
		EXPECT_TRUE(peer->get_packet_array().is_empty());
		EXPECT_EQ(peer->get_packet_error(), FAILED);
	}
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "PacketPeerExtension::_get_packet_native is unimplemented!",
					  "PacketPeerExtension::_put_packet_native is unimplemented!",
					  "Required virtual method PacketPeerExtension::_get_available_packet_count must be overridden "
					  "before calling.",
					  "Required virtual method PacketPeerExtension::_get_max_packet_size must be overridden before "
					  "calling.",
			  }));
}

TEST(PacketPeerExtension, ScriptHooksAnswer) {
	Ref<TableScript> script;
	script.instantiate();
	script->answer("_get_available_packet_count", 2.7);
	script->answer("_get_max_packet_size", "5");
	std::vector<int64_t> put;
	script->methods["_put_packet"] = {
			[&put](TableScriptInstance &, const Variant **p_args, int p_count, Callable::CallError &r_error) {
				for (int i = 0; i < p_count; i++) {
					put.push_back(int64_t(*p_args[i]));
				}
				r_error.error = Callable::CallError::CALL_OK;
				return Variant(int64_t(OK));
			},
			2, false};
	Ref<PacketPeerExtension> peer;
	peer.instantiate();
	peer->set_script(Variant(script.ptr()));
	EXPECT_EQ(peer->get_available_packet_count(), 2);
	EXPECT_EQ(peer->get_max_packet_size(), 5);
	const uint8_t payload[3] = {7, 8, 9};
	EXPECT_EQ(peer->put_packet(payload, 3), OK);
	EXPECT_EQ(put, (std::vector<int64_t>{int64_t(reinterpret_cast<uintptr_t>(payload)), 3}));
}

// The extension's get_packet writes the caller's pointer and size through the
// addresses it receives; its max size comes back from the 8-byte result slot.
TEST(PacketPeerExtension, ExtensionImplementationsAnswer) {
	static const uint8_t packet[4] = {1, 2, 3, 4};
	ScriptTestLibrary library;
	library.implementations[StringName("_get_packet")] = [](const void *const *p_args, void *r_ret) {
		*static_cast<const uint8_t **>(*static_cast<void *const *>(p_args[0])) = packet;
		*static_cast<int *>(*static_cast<void *const *>(p_args[1])) = 4;
		*static_cast<int64_t *>(r_ret) = OK;
	};
	library.implementations[StringName("_get_max_packet_size")] = [](const void *const *, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = 1400;
	};
	Ref<PacketPeerExtension> peer;
	peer.instantiate();
	library.attach(peer.ptr());
	EXPECT_EQ(peer->get_max_packet_size(), 1400);
	const Vector<uint8_t> bytes = peer->get_packet_array();
	ASSERT_EQ(bytes.size(), 4);
	EXPECT_EQ(bytes[3], 4);
	ScriptTestLibrary::detach(peer.ptr());
}

} // namespace test_packet_peer_extension_local
