#include "core/io/stream_peer_extension.h"

#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_stream_peer_extension_local {

// A peer with a table script attached.
struct ScriptedStreamPeer {
	Ref<TableScript> script;
	Ref<StreamPeerExtension> peer;

	ScriptedStreamPeer() {
		script.instantiate();
		peer.instantiate();
	}
	void attach() { peer->set_script(Variant(script.ptr())); }
};

// Without a script or an extension, the data primitives fail and the count is
// 0; each missing hook is reported once per process, whichever object misses it.
TEST(StreamPeerExtension, MissingHooksFailAndReportOnce) {
	Ref<StreamPeerExtension> first;
	first.instantiate();
	Ref<StreamPeerExtension> second;
	second.instantiate();
	uint8_t bytes[4] = {};
	int count = 0;
	ErrorCapture capture;
	for (StreamPeerExtension *peer : {first.ptr(), second.ptr(), first.ptr()}) {
		EXPECT_EQ(peer->put_data(bytes, 4), FAILED);
		EXPECT_EQ(peer->put_partial_data(bytes, 4, count), FAILED);
		EXPECT_EQ(peer->get_data(bytes, 4), FAILED);
		EXPECT_EQ(peer->get_partial_data(bytes, 4, count), FAILED);
		EXPECT_EQ(peer->get_available_bytes(), 0);
		EXPECT_EQ(peer->get_u8(), 0);
	}
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "StreamPeerExtension::_put_data is unimplemented!",
					  "StreamPeerExtension::_put_partial_data is unimplemented!",
					  "StreamPeerExtension::_get_data is unimplemented!",
					  "StreamPeerExtension::_get_partial_data is unimplemented!",
					  "Required virtual method StreamPeerExtension::_get_available_bytes must be overridden before "
					  "calling.",
			  }));
}

TEST(StreamPeerExtension, ScriptAnswersAreConvertedToIntegers) {
	struct Case {
		Variant answer;
		int available;
	};
	const Case cases[] = {{12.9, 12}, {"7", 7}, {true, 1}, {Variant(), 0}, {Array(), 0}};
	for (const Case &c : cases) {
		ScriptedStreamPeer scripted;
		scripted.script->answer("_get_available_bytes", c.answer);
		scripted.attach();
		EXPECT_EQ(scripted.peer->get_available_bytes(), c.available) << c.answer.stringify().utf8().get_data();
	}
}

// A script hook gets each address as a number, and the reads see its bytes.
TEST(StreamPeerExtension, ScriptHooksReceiveAddressesAndCounts) {
	ScriptedStreamPeer scripted;
	std::vector<int64_t> received;
	scripted.script->methods["_get_data"] = {
			[&received](TableScriptInstance &, const Variant **p_args, int p_count, Callable::CallError &r_error) {
				for (int i = 0; i < p_count; i++) {
					received.push_back(int64_t(*p_args[i]));
				}
				uint8_t *buffer = reinterpret_cast<uint8_t *>(uintptr_t(uint64_t(*p_args[0])));
				for (int64_t i = 0; i < int64_t(*p_args[1]); i++) {
					buffer[i] = uint8_t(0x10 + i);
				}
				r_error.error = Callable::CallError::CALL_OK;
				return Variant(int64_t(OK));
			},
			3, false};
	scripted.attach();
	uint8_t buffer[3] = {};
	ASSERT_EQ(scripted.peer->get_data(buffer, 3), OK);
	ASSERT_EQ(received.size(), 3u);
	EXPECT_EQ(received[0], int64_t(reinterpret_cast<uintptr_t>(buffer)));
	EXPECT_EQ(received[1], 3);
	EXPECT_NE(received[2], 0);
	EXPECT_EQ(buffer[2], 0x12);
	EXPECT_EQ(scripted.peer->get_u16(), 0x1110);
}

// An extension class's implementation is looked up once per object, and
// writes through the counter address it is given.
TEST(StreamPeerExtension, ExtensionImplementationsAreFoundOnce) {
	ScriptTestLibrary library;
	library.implementations[StringName("_get_partial_data")] = [](const void *const *p_args, void *r_ret) {
		int *received = static_cast<int *>(*static_cast<void *const *>(p_args[2]));
		*received = int(*static_cast<const int64_t *>(p_args[1])) - 1;
		*static_cast<int64_t *>(r_ret) = OK;
	};
	Ref<StreamPeerExtension> peer;
	peer.instantiate();
	library.attach(peer.ptr());
	uint8_t buffer[6] = {};
	int received = 0;
	EXPECT_EQ(peer->get_partial_data(buffer, 6, received), OK);
	EXPECT_EQ(received, 5);
	EXPECT_EQ(peer->get_partial_data(buffer, 3, received), OK);
	EXPECT_EQ(received, 2);
	ASSERT_EQ(library.lookups.size(), 1u);
	EXPECT_EQ(library.lookups[0].first, "_get_partial_data");
	EXPECT_EQ(library.hook_calls, 2);
	ScriptTestLibrary::detach(peer.ptr());
}

} // namespace test_stream_peer_extension_local
