#include "core/io/stream_peer_buffer.h"

#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/string/ustring.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace test_stream_peer_local {

std::vector<uint8_t> bytes_of(const StreamPeerBuffer &p_buffer) {
	const Vector<uint8_t> data = p_buffer.get_data_array();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

uint16_t half_bits_of(float p_value) {
	StreamPeerBuffer buffer;
	buffer.put_half(p_value);
	buffer.seek(0);
	return buffer.get_u16();
}

TEST(StreamPeer, IntegersFollowTheByteOrderFlag) {
	StreamPeerBuffer little;
	little.put_16(0x1234);
	little.put_64(1);
	EXPECT_EQ(bytes_of(little), (std::vector<uint8_t>{0x34, 0x12, 1, 0, 0, 0, 0, 0, 0, 0}));

	StreamPeerBuffer big;
	big.set_big_endian(true);
	big.put_16(0x1234);
	big.put_64(1);
	EXPECT_EQ(bytes_of(big), (std::vector<uint8_t>{0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 1}));
	big.seek(0);
	EXPECT_EQ(big.get_16(), 0x1234);
	EXPECT_EQ(big.get_64(), 1);
}

TEST(StreamPeer, ShortTypedReadsFillWithZeros) {
	StreamPeerBuffer buffer;
	const uint8_t two[] = {1, 2};
	buffer.put_data(two, 2);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_32(), 0x0201);
	buffer.set_big_endian(true);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_32(), 0x01020000);
	EXPECT_EQ(buffer.get_position(), 2);
}

TEST(StreamPeer, SignedAndUnsignedReadsShareBytes) {
	StreamPeerBuffer buffer;
	buffer.put_8(-1);
	buffer.put_u64(UINT64_MAX);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_u8(), 0xFF);
	EXPECT_EQ(buffer.get_64(), -1);
}

TEST(StreamPeer, HalfConversionTruncatesAndSaturates) {
	const struct {
		float value;
		uint16_t bits;
	} cases[] = {
			{65535.0f, 0x7BFF}, {65536.0f, 0x7C00}, {-1e-5f, 0x0000},	{std::ldexp(1.0f, -14), 0x0400},
			{1.0f, 0x3C00},		{-2.0f, 0xC000},	{INFINITY, 0x7C00}, {-INFINITY, 0xFC00},
			{NAN, 0x7FFF},		{-NAN, 0xFFFF},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(half_bits_of(c.value), c.bits) << c.value;
	}
}

TEST(StreamPeer, HalfReadsSubnormalsAndInfinities) {
	StreamPeerBuffer buffer;
	buffer.put_u16(0x0001);
	buffer.put_u16(0x7C00);
	buffer.put_u16(0xFC00);
	buffer.put_u16(0x0300);
	buffer.put_u16(0x3C00);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_half(), std::ldexp(1.0f, -24));
	EXPECT_EQ(buffer.get_half(), INFINITY);
	EXPECT_EQ(buffer.get_half(), -INFINITY);
	EXPECT_EQ(buffer.get_half(), 0x300 * std::ldexp(1.0f, -24));
	EXPECT_EQ(buffer.get_half(), 1.0f);
}

TEST(StreamPeer, FloatsRoundTrip) {
	StreamPeerBuffer buffer;
	buffer.set_big_endian(true);
	buffer.put_float(1.5f);
	buffer.put_double(-0.1);
	EXPECT_EQ(bytes_of(buffer)[0], 0x3F);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_float(), 1.5f);
	EXPECT_EQ(buffer.get_double(), -0.1);
}

TEST(StreamPeer, StringsCarryA32BitLength) {
	StreamPeerBuffer buffer;
	buffer.put_string(String());
	EXPECT_EQ(bytes_of(buffer), (std::vector<uint8_t>{0, 0, 0, 0}));
	buffer.put_utf8_string(String::from_utf8("h\xC3\xA9"));
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(), String());
	EXPECT_EQ(buffer.get_utf8_string(), String::from_utf8("h\xC3\xA9"));
	EXPECT_EQ(buffer.get_available_bytes(), 0);
}

TEST(StreamPeer, StringReadsStopAtAnEmbeddedZero) {
	StreamPeerBuffer buffer;
	const uint8_t text[] = {0x41, 0x00, 0x42};
	buffer.put_data(text, 3);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(3), String("A"));
	EXPECT_EQ(buffer.get_position(), 3);
	EXPECT_EQ(buffer.get_string(0), String());
}

TEST(StreamPeer, BadStringLengthsAreReported) {
	ErrorCapture capture;
	StreamPeerBuffer buffer;
	buffer.put_32(-1);
	buffer.put_32(100);
	buffer.put_u8(1);
	buffer.seek(0);
	EXPECT_EQ(buffer.get_string(), String());
	EXPECT_EQ(buffer.get_position(), 4);
	EXPECT_EQ(buffer.get_utf8_string(), String());
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0], "Condition \"p_bytes < 0\" is true. Returning: String()");
	EXPECT_EQ(errors[1], "Condition \"err != OK\" is true. Returning: String()");
}

TEST(StreamPeer, Latin1StringsReplaceWideCharacters) {
	ErrorCapture capture;
	StreamPeerBuffer buffer;
	buffer.put_string(String::from_utf8("a\xE2\x82\xAC"));
	EXPECT_EQ(bytes_of(buffer), (std::vector<uint8_t>{2, 0, 0, 0, 'a', ' '}));
	EXPECT_FALSE(capture.get_errors().empty() && capture.get_printed_errors().empty());
}

// A buffer stream that records the largest single read it was asked for.
class ReadRecordingStreamPeer : public StreamPeerBuffer {
public:
	int largest_read = 0;
	Error get_data(uint8_t *p_buffer, int p_bytes) override {
		largest_read = MAX(largest_read, p_bytes);
		return StreamPeerBuffer::get_data(p_buffer, p_bytes);
	}
};

Array pair_of(const Variant &p_first, const Variant &p_second) {
	Array pair;
	pair.push_back(p_first);
	pair.push_back(p_second);
	return pair;
}

std::vector<uint8_t> encoding_of(const Variant &p_value) {
	int len = 0;
	encode_variant(p_value, nullptr, len);
	std::vector<uint8_t> bytes(static_cast<size_t>(len));
	encode_variant(p_value, bytes.data(), len);
	return bytes;
}

TEST(StreamPeer, ValuesTravelWithALengthInTheStreamsByteOrder) {
	Array nested;
	nested.push_back(7);
	Dictionary dictionary;
	dictionary["key"] = nested;
	const Variant values[] = {Variant(), Variant(int64_t(-5)), Variant(String::from_utf8("h\xC3\xA9")),
							  Variant(dictionary)};
	for (const bool big_endian : {false, true}) {
		for (const Variant &value : values) {
			StreamPeerBuffer buffer;
			buffer.set_big_endian(big_endian);
			buffer.put_var(value);
			const std::vector<uint8_t> body = encoding_of(value);
			const std::vector<uint8_t> written = bytes_of(buffer);
			ASSERT_EQ(written.size(), body.size() + 4);
			const uint8_t low = uint8_t(body.size());
			EXPECT_EQ(written[big_endian ? 3 : 0], low);
			EXPECT_EQ(std::vector<uint8_t>(written.begin() + 4, written.end()), body);
			buffer.seek(0);
			EXPECT_TRUE(same_value(buffer.get_var(), value)) << value.stringify().utf8().get_data();
			EXPECT_EQ(buffer.get_available_bytes(), 0);
		}
	}
}

TEST(StreamPeer, UnreadableValuesAreReportedAsNil) {
	const struct {
		std::vector<uint8_t> bytes;
		const char *shown;
	} cases[] = {
			{{0, 0, 0, 0}, "Error when trying to decode Variant."},
			{{0xFF, 0xFF, 0xFF, 0xFF}, "Condition \"err != OK\" is true. Returning: Variant()"},
			{{8, 0, 0, 0, 2, 0, 0, 0}, "Condition \"err != OK\" is true. Returning: Variant()"},
			{{4, 0, 0, 0, 0xFE, 0, 0, 0}, "Error when trying to decode Variant."},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		StreamPeerBuffer buffer;
		buffer.put_data(c.bytes.data(), int(c.bytes.size()));
		buffer.seek(0);
		EXPECT_EQ(buffer.get_var().get_type(), Variant::NIL);
		const std::vector<std::string> errors = capture.get_shown_errors();
		ASSERT_FALSE(errors.empty());
		EXPECT_EQ(errors.back(), c.shown);
	}
}

TEST(StreamPeer, AForgedValueLengthAllocatesOnlyAsDataArrives) {
	ErrorCapture capture;
	ReadRecordingStreamPeer stream;
	stream.put_32(0x7FFFFFF0);
	stream.put_32(0);
	stream.seek(0);
	EXPECT_EQ(stream.get_var().get_type(), Variant::NIL);
	EXPECT_LE(stream.largest_read, 1 << 20);
	EXPECT_EQ(stream.get_available_bytes(), 0);
}

TEST(StreamPeer, ObjectsAreDecodedOnlyWhenAllowed) {
	Ref<StreamPeerBuffer> inner(memnew(StreamPeerBuffer));
	inner->set_big_endian(true);
	StreamPeerBuffer buffer;
	buffer.put_var(Variant(inner.ptr()), true);
	{
		ErrorCapture capture;
		buffer.seek(0);
		EXPECT_EQ(buffer.get_var().get_type(), Variant::NIL);
		EXPECT_FALSE(capture.get_errors().empty());
	}
	buffer.seek(0);
	const Variant decoded = buffer.get_var(true);
	Ref<StreamPeerBuffer> copy(Object::cast_to<StreamPeerBuffer>(decoded.get_validated_object()));
	ASSERT_TRUE(copy.is_valid());
	EXPECT_NE(copy.ptr(), inner.ptr());
	EXPECT_TRUE(copy->is_big_endian_enabled());
}

TEST(StreamPeer, ScriptPrimitivesExchangeByteArrays) {
	Ref<StreamPeerBuffer> buffer(memnew(StreamPeerBuffer));
	Object *object = buffer.ptr();
	Vector<uint8_t> three;
	three.push_back(1);
	three.push_back(2);
	three.push_back(3);

	EXPECT_EQ(int(object->call("put_data", Vector<uint8_t>())), OK);
	EXPECT_EQ(buffer->get_size(), 0);
	EXPECT_TRUE(same_value(object->call("put_partial_data", Vector<uint8_t>()), pair_of(int64_t(OK), 0)));
	EXPECT_TRUE(same_value(object->call("put_partial_data", three), pair_of(int64_t(OK), 3)));
	EXPECT_TRUE(same_value(object->call("get_data", -1), pair_of(int64_t(ERR_OUT_OF_MEMORY), Vector<uint8_t>())));

	buffer->seek(0);
	const Array whole = object->call("get_data", 5);
	EXPECT_EQ(int(whole[0]), ERR_INVALID_PARAMETER);
	const Vector<uint8_t> padded = whole[1];
	ASSERT_EQ(padded.size(), 5);
	EXPECT_EQ(padded[2], 3);
	EXPECT_EQ(padded[4], 0);

	buffer->seek(1);
	const Array partial = object->call("get_partial_data", 5);
	EXPECT_TRUE(same_value(partial, pair_of(int64_t(OK), Vector<uint8_t>(three.slice(1)))));
}

TEST(StreamPeer, ScriptTypedMethodsFollowTheByteOrderProperty) {
	Ref<StreamPeerBuffer> buffer(memnew(StreamPeerBuffer));
	Object *object = buffer.ptr();
	object->set("big_endian", true);
	object->call("put_u16", 0x0102);
	object->call("put_var", 9);
	object->call("seek", 0);
	EXPECT_EQ(int(object->call("get_u8")), 1);
	object->call("seek", 0);
	EXPECT_EQ(int(object->call("get_16")), 0x0102);
	EXPECT_EQ(int(object->call("get_var")), 9);
	EXPECT_EQ(bytes_of(*buffer)[5], 8);
	EXPECT_TRUE(bool(object->get("big_endian")));

	EXPECT_TRUE(ClassDB::is_abstract("StreamPeer"));
	EXPECT_TRUE(ClassDB::can_instantiate("StreamPeerBuffer"));
}

} // namespace test_stream_peer_local
