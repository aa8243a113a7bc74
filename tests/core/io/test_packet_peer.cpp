#include "core/io/packet_peer.h"

#include "core/io/stream_peer_buffer.h"
#include "core/object/class_db.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace test_packet_peer_local {

// A packet peer over an in-memory queue, counting the writes it receives.
class QueuePacketPeer : public PacketPeer {
	std::deque<std::vector<uint8_t>> queue;
	std::vector<uint8_t> current;

public:
	int put_calls = 0;

	int get_available_packet_count() const override { return int(queue.size()); }
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override {
		if (queue.empty()) {
			return ERR_UNAVAILABLE;
		}
		current = queue.front();
		queue.pop_front();
		*r_buffer = current.data();
		r_buffer_size = int(current.size());
		return OK;
	}
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override {
		put_calls++;
		queue.emplace_back(p_buffer, p_buffer + p_buffer_size);
		return OK;
	}
	int get_max_packet_size() const override { return 1 << 16; }
};

TEST(PacketPeer, ByteVectorsTravelAsWholePackets) {
	QueuePacketPeer peer;
	Vector<uint8_t> packet;
	packet.push_back(7);
	packet.push_back(8);
	EXPECT_EQ(peer.put_packet_bytes(packet), OK);
	EXPECT_EQ(peer.put_packet_bytes(Vector<uint8_t>()), OK);
	EXPECT_EQ(peer.put_calls, 1);

	const Vector<uint8_t> received = peer.get_packet_array();
	EXPECT_EQ(peer.get_packet_error(), OK);
	ASSERT_EQ(received.size(), 2);
	EXPECT_EQ(received[1], 8);
}

TEST(PacketPeer, FailedReadsRecordTheErrorAndLeaveTheVector) {
	QueuePacketPeer peer;
	EXPECT_TRUE(peer.get_packet_array().is_empty());
	EXPECT_EQ(peer.get_packet_error(), ERR_UNAVAILABLE);

	Vector<uint8_t> untouched;
	untouched.push_back(1);
	EXPECT_EQ(peer.get_packet_bytes(untouched), ERR_UNAVAILABLE);
	EXPECT_EQ(untouched.size(), 1);

	const uint8_t byte = 3;
	peer.put_packet(&byte, 1);
	peer.get_packet_array();
	EXPECT_EQ(peer.get_packet_error(), OK);
}

// A byte array whose binary encoding takes exactly p_encoded bytes (a multiple of 4).
Variant bytes_encoding_to(int p_encoded) {
	Vector<uint8_t> bytes;
	bytes.resize(p_encoded - 8);
	bytes.fill(7);
	return Variant(bytes);
}

TEST(PacketPeer, EncodeBufferMaximumIsAPowerOfTwoWithinLimits) {
	const struct {
		int requested;
		int result;
		const char *report;
	} cases[] = {
			{1023, 8388608, "Max encode buffer must be at least 1024 bytes"},
			{1024, 1024, nullptr},
			{3000, 4096, nullptr},
			{268435456, 268435456, nullptr},
			{268435457, 8388608, "Max encode buffer cannot exceed 256 MiB"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		QueuePacketPeer peer;
		peer.set_encode_buffer_max_size(c.requested);
		EXPECT_EQ(peer.get_encode_buffer_max_size(), c.result) << c.requested;
		const std::vector<std::string> errors = capture.get_shown_errors();
		if (c.report) {
			ASSERT_EQ(errors.size(), 1u);
			EXPECT_EQ(errors[0], c.report);
		} else {
			EXPECT_TRUE(errors.empty());
		}
	}
}

TEST(PacketPeer, ValuesLargerThanTheMaximumAreNotSent) {
	ErrorCapture capture;
	QueuePacketPeer peer;
	peer.set_encode_buffer_max_size(1024);
	EXPECT_EQ(peer.put_var(bytes_encoding_to(1024)), OK);
	EXPECT_EQ(peer.put_var(bytes_encoding_to(1028)), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(peer.put_calls, 1);
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "Failed to encode variant, encode size is bigger then encode_buffer_max_size. Consider "
						 "raising it via 'set_encode_buffer_max_size'.");

	Variant received;
	EXPECT_EQ(peer.get_var(received), OK);
	EXPECT_TRUE(same_value(received, bytes_encoding_to(1024)));
}

TEST(PacketPeer, TheEncodeBufferGrowsInPowersOfTwoAndIsReused) {
	QueuePacketPeer peer;
	EXPECT_EQ(peer.put_var(bytes_encoding_to(3000)), OK);
	EXPECT_EQ(peer.get_encode_buffer_size(), 4096);
	EXPECT_EQ(peer.put_var(int64_t(1)), OK);
	EXPECT_EQ(peer.get_encode_buffer_size(), 4096);
	peer.set_encode_buffer_max_size(2048);
	EXPECT_EQ(peer.get_encode_buffer_size(), 0);

	const uint8_t *packet = nullptr;
	int size = 0;
	ASSERT_EQ(peer.get_packet(&packet, size), OK);
	EXPECT_EQ(size, 3000);
	ASSERT_EQ(peer.get_packet(&packet, size), OK);
	EXPECT_EQ(size, 8);
}

TEST(PacketPeer, ScriptValueReadsRefuseObjectsUnlessAllowed) {
	Ref<QueuePacketPeer> peer(memnew(QueuePacketPeer));
	Ref<StreamPeerBuffer> inner(memnew(StreamPeerBuffer));
	inner->set_big_endian(true);
	Object *object = peer.ptr();
	EXPECT_EQ(int(object->call("put_var", Variant(inner.ptr()), true)), OK);
	EXPECT_EQ(int(object->call("put_var", Variant(inner.ptr()), true)), OK);
	{
		ErrorCapture capture;
		EXPECT_EQ(object->call("get_var").get_type(), Variant::NIL);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_FALSE(errors.empty());
		EXPECT_EQ(errors.back().error, "Condition \"err != OK\" is true. Returning: Variant()");
		EXPECT_NE(errors.back().function.find("_bnd_get_var"), std::string::npos);
	}
	const Variant decoded = object->call("get_var", true);
	Ref<StreamPeerBuffer> copy(Object::cast_to<StreamPeerBuffer>(decoded.get_validated_object()));
	ASSERT_TRUE(copy.is_valid());
	EXPECT_TRUE(copy->is_big_endian_enabled());

	EXPECT_EQ(int(object->call("put_packet", Vector<uint8_t>())), OK);
	EXPECT_EQ(peer->put_calls, 2);
	EXPECT_TRUE(object->call("get_packet").operator Vector<uint8_t>().is_empty());
	EXPECT_EQ(int(object->call("get_packet_error")), ERR_UNAVAILABLE);
	object->set("encode_buffer_max_size", 3000);
	EXPECT_EQ(int(object->call("get_encode_buffer_max_size")), 4096);
	EXPECT_TRUE(ClassDB::is_abstract("PacketPeer"));
}

} // namespace test_packet_peer_local
