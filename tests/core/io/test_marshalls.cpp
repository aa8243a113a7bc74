#include "core/io/marshalls.h"

#include "core/io/encoded_object_as_id.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/string/node_path.h"
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_marshalls_local {

std::vector<uint8_t> encode(const Variant &p_value, bool p_full_objects = false) {
	int len = 0;
	EXPECT_EQ(encode_variant(p_value, nullptr, len, p_full_objects), OK);
	std::vector<uint8_t> bytes(size_t(len), 0xEE);
	int written = len;
	EXPECT_EQ(encode_variant(p_value, bytes.data(), written, p_full_objects), OK);
	EXPECT_EQ(written, len);
	EXPECT_EQ(len % 4, 0);
	return bytes;
}

Error decode(Variant &r_value, const std::vector<uint8_t> &p_bytes, bool p_allow_objects = false,
			 int *r_len = nullptr) {
	return decode_variant(r_value, p_bytes.data(), int(p_bytes.size()), r_len, p_allow_objects);
}

Array nested_array() {
	Array inner;
	inner.push_back(1);
	inner.push_back("two");
	Array outer;
	outer.push_back(inner);
	outer.push_back(Dictionary());
	return outer;
}

Dictionary mixed_dictionary() {
	Dictionary d;
	d["k"] = Vector3(1, 2, 3);
	d[7] = nested_array();
	d[Color(0, 1, 0)] = PackedStringArray({"x", ""});
	return d;
}

std::vector<Variant> round_trip_values() {
	Array typed_ints;
	typed_ints.set_typed(Variant::INT, StringName());
	typed_ints.push_back(3);
	Dictionary typed_dict;
	typed_dict.set_typed(Variant::STRING, StringName(), Variant(), Variant::FLOAT, StringName(), Variant());
	typed_dict["a"] = 1.5;
	return {
			Variant(),
			true,
			false,
			0,
			-1,
			int64_t(INT32_MAX),
			int64_t(INT32_MIN),
			int64_t(1) << 40,
			1.5,
			0.1,
			-0.0,
			INFINITY,
			-INFINITY,
			"",
			"héllo wörld",
			StringName("name"),
			Vector2(1, -2),
			Vector2i(3, -4),
			Rect2(1, 2, 3, 4),
			Rect2i(1, 2, 3, 4),
			Vector3(1, 2, 3),
			Vector3i(-1, 0, 1),
			Transform2D(1, 2, 3, 4, 5, 6),
			Vector4(1, 2, 3, 4),
			Vector4i(1, 2, 3, 4),
			Plane(0, 1, 0, 5),
			Quaternion(0, 0, 0, 1),
			::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
			Basis(1, 2, 3, 4, 5, 6, 7, 8, 9),
			Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)),
			Projection(),
			Color(0.25, 0.5, 1, 0),
			NodePath("/root/a:b:c"),
			NodePath("rel/path"),
			::RID::from_uint64(42),
			nested_array(),
			mixed_dictionary(),
			typed_ints,
			typed_dict,
			PackedByteArray({1, 2, 3, 4, 5}),
			PackedInt32Array({1, -2}),
			PackedInt64Array({int64_t(1) << 50}),
			PackedFloat32Array({0.5f}),
			PackedFloat64Array({0.1, -0.0}),
			PackedStringArray({"ab", "", "ü"}),
			PackedVector2Array({Vector2(1, 2)}),
			PackedVector3Array({Vector3(1, 2, 3)}),
			PackedColorArray({Color(1, 0, 0)}),
			PackedVector4Array({Vector4(1, 2, 3, 4)}),
	};
}

TEST(MarshallsRoundTrip, EveryTypeComesBackEqual) {
	for (const Variant &value : round_trip_values()) {
		SCOPED_TRACE(value.stringify().utf8().get_data());
		const std::vector<uint8_t> bytes = encode(value);
		Variant back;
		int used = -1;
		ASSERT_EQ(decode(back, bytes, false, &used), OK);
		EXPECT_EQ(used, int(bytes.size()));
		EXPECT_EQ(back.get_type(), value.get_type());
		EXPECT_TRUE(same_value(back, value));
	}
}

TEST(MarshallsRoundTrip, SpecialFloatsKeepTheirBits) {
	Variant back;
	ASSERT_EQ(decode(back, encode(-0.0)), OK);
	EXPECT_TRUE(std::signbit(double(back)));
	ASSERT_EQ(decode(back, encode(NAN)), OK);
	EXPECT_TRUE(std::isnan(double(back)));
}

TEST(MarshallsGolden, LayoutsAreFixed) {
	Array typed_ints;
	typed_ints.set_typed(Variant::INT, StringName());
	const struct {
		Variant value;
		std::vector<uint8_t> bytes;
	} cases[] = {
			{1, {0x02, 0, 0, 0, 1, 0, 0, 0}},
			{int64_t(INT32_MIN), {0x02, 0, 0, 0, 0, 0, 0, 0x80}},
			{int64_t(2147483648), {0x02, 0, 1, 0, 0, 0, 0, 0x80, 0, 0, 0, 0}},
			{0.5, {0x03, 0, 0, 0, 0, 0, 0, 0x3F}},
			{0.1, {0x03, 0, 1, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
			{"abc", {0x04, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 0}},
			{"", {0x04, 0, 0, 0, 0, 0, 0, 0}},
			{Vector2(1, 2), {0x05, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}},
			{PackedByteArray({1, 2, 3, 4, 5}), {0x1D, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
			{PackedStringArray({"ab", ""}),
			 {0x22, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
			{typed_ints, {0x1C, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
			{Callable(), {0x19, 0, 0, 0}},
			{Variant(static_cast<Object *>(nullptr)), {0, 0, 0, 0}},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.value.stringify().utf8().get_data());
		EXPECT_EQ(encode(c.value), c.bytes);
	}
}

TEST(MarshallsObjects, ObjectByIdComesBackAsStandIn) {
	Ref<EncodedObjectAsID> source;
	source.instantiate();
	const uint64_t id = uint64_t(source->get_instance_id());
	const std::vector<uint8_t> bytes = encode(Variant(source.ptr()));
	ASSERT_EQ(bytes.size(), 12u);
	EXPECT_EQ(load_le_uint32(bytes.data()), 0x10018u);
	EXPECT_EQ(load_le_uint64(bytes.data() + 4), id);
	Variant back;
	ASSERT_EQ(decode(back, bytes), OK);
	EncodedObjectAsID *stand_in = Object::cast_to<EncodedObjectAsID>(back.get_validated_object());
	ASSERT_NE(stand_in, nullptr);
	EXPECT_EQ(uint64_t(stand_in->get_object_id()), id);
}

TEST(MarshallsObjects, WholeObjectNeedsPermission) {
	Ref<EncodedObjectAsID> source;
	source.instantiate();
	source->set_object_id(ObjectID(uint64_t(77)));
	const std::vector<uint8_t> bytes = encode(Variant(source.ptr()), true);
	Variant back = 5;
	{
		ErrorCapture capture;
		EXPECT_EQ(decode(back, bytes), ERR_UNAUTHORIZED);
	}
	EXPECT_TRUE(same_value(back, Variant(5)));
	ASSERT_EQ(decode(back, bytes, true), OK);
	EncodedObjectAsID *copy = Object::cast_to<EncodedObjectAsID>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, source.ptr());
	EXPECT_EQ(uint64_t(copy->get_object_id()), 77u);
}

TEST(MarshallsObjects, TruncatedWholeObjectFailsWithoutLeaking) {
	Object *plain = memnew(Object);
	std::vector<uint8_t> bytes = encode(Variant(plain), true);
	memdelete(plain);
	bytes.resize(bytes.size() - 4);
	const uint32_t live_before = ObjectDB::get_object_count();
	Variant back;
	ErrorCapture capture;
	EXPECT_NE(decode(back, bytes, true), OK);
	// The plain object made for the value is freed with the failure.
	EXPECT_EQ(ObjectDB::get_object_count(), live_before);
}

TEST(MarshallsObjects, SignalKeepsItsSenderOnlyWithObjects) {
	const Signal signal(ObjectID(uint64_t(9)), StringName("changed"));
	const std::vector<uint8_t> bytes = encode(signal);
	Variant back;
	ASSERT_EQ(decode(back, bytes), OK);
	EXPECT_TRUE(same_value(back, Variant(Signal())));
	ASSERT_EQ(decode(back, bytes, true), OK);
	EXPECT_TRUE(same_value(back, Variant(signal)));
}

TEST(MarshallsObjects, ClassTypedArrayBecomesStandInTyped) {
	Array typed;
	typed.set_typed(Variant::OBJECT, StringName("RefCounted"));
	Variant back;
	ASSERT_EQ(decode(back, encode(typed, true)), OK);
	EXPECT_EQ(Array(back).get_typed_class_name(), StringName("EncodedObjectAsID"));
	ASSERT_EQ(decode(back, encode(typed, true), true), OK);
	EXPECT_EQ(Array(back).get_typed_class_name(), StringName("RefCounted"));
}

TEST(MarshallsEncode, WritePassStopsAtCapacity) {
	std::vector<uint8_t> buffer(12, 0xEE);
	int capacity = 8;
	ErrorCapture capture;
	EXPECT_NE(encode_variant("abcdef", buffer.data(), capacity), OK);
	EXPECT_EQ(buffer[8], 0xEE);
	EXPECT_EQ(capacity, 8);
}

TEST(MarshallsEncode, SelfContainingArrayBails) {
	Array a;
	a.push_back(a);
	int len = 0;
	ErrorCapture capture;
	EXPECT_EQ(encode_variant(a, nullptr, len), ERR_OUT_OF_MEMORY);
	a.clear();
}

TEST(MarshallsDecode, MalformedInputIsRefused) {
	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
		Error error;
	} cases[] = {
			{"three bytes", {0, 0, 0}, ERR_INVALID_DATA},
			{"type 39", {39, 0, 0, 0}, ERR_INVALID_DATA},
			{"wide int short", {2, 0, 1, 0, 1, 0, 0, 0}, ERR_INVALID_DATA},
			{"string pad missing", {4, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}, ERR_FILE_EOF},
			{"string too long", {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, ERR_FILE_EOF},
			{"old node path", {22, 0, 0, 0, 1, 0, 0, 0}, ERR_INVALID_DATA},
			{"huge int32 array", {30, 0, 0, 0, 0, 0, 0, 0x20}, ERR_INVALID_DATA},
			{"int32 array short", {30, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, ERR_INVALID_DATA},
			{"array count beyond data", {28, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, ERR_INVALID_DATA},
			{"bad container kind", {28, 0, 1, 0, 99, 0, 0, 0, 0, 0, 0, 0}, ERR_INVALID_DATA},
			{"string array count", {34, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, ERR_INVALID_DATA},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Variant back = 1;
		ErrorCapture capture;
		EXPECT_EQ(decode(back, c.bytes), c.error);
		EXPECT_TRUE(same_value(back, Variant(1)));
	}
}

TEST(MarshallsDecode, LenientForms) {
	Variant back;
	int used = 0;
	// A byte array at the end of the buffer without its pad.
	ASSERT_EQ(decode(back, {29, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}, false, &used), OK);
	EXPECT_EQ(used, 16);
	// An int32 of all ones is -1; an array count's bit 31 is ignored.
	ASSERT_EQ(decode(back, {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), OK);
	EXPECT_EQ(int64_t(back), -1);
	ASSERT_EQ(decode(back, {28, 0, 0, 0, 0, 0, 0, 0x80}), OK);
	EXPECT_EQ(Array(back).size(), 0);
	// A wide Vector2 is narrowed.
	std::vector<uint8_t> wide(4 + 16);
	store_le_uint32(5 | VARIANT_HEADER_WIDE, wide.data());
	store_le_double(1.0, wide.data() + 4);
	store_le_double(-2.0, wide.data() + 12);
	ASSERT_EQ(decode(back, wide), OK);
	EXPECT_TRUE(same_value(back, Variant(Vector2(1, -2))));
}

TEST(MarshallsDecode, DeepNestingIsRefused) {
	std::vector<uint8_t> bytes;
	for (int i = 0; i < 1026; i++) {
		bytes.insert(bytes.end(), {28, 0, 0, 0, 1, 0, 0, 0});
	}
	bytes.insert(bytes.end(), {0, 0, 0, 0});
	Variant back;
	ErrorCapture capture;
	EXPECT_EQ(decode(back, bytes), ERR_OUT_OF_MEMORY);
	// The innermost array (depth 1025) is refused; each of the 1025 around it reports once.
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1026u);
	EXPECT_EQ(errors[0].error,
			  "Condition \"p_depth > Variant::MAX_RECURSION_DEPTH\" is true. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(errors[0].message, "Variant is too deep. Bailing.");
	EXPECT_EQ(errors[1].message, "Error when trying to decode Variant.");
}

} // namespace test_marshalls_local
