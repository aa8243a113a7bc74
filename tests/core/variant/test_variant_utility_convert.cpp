#include "core/variant/variant_utility.h"

#include "core/io/encoded_object_as_id.h"
#include "core/math/color.h"
#include "core/math/transform_2d.h"
#include "core/math/vector3i.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_variant_utility_convert_local {

Variant call(const char *p_name, std::initializer_list<Variant> p_args) {
	Vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Variant result;
	Callable::CallError error;
	Variant::call_utility_function(StringName(p_name), &result, pointers.ptrw(), pointers.size(), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_name;
	return result;
}

TEST(VariantUtilityConvert, ConversionsFollowTheValueTypesOperators) {
	Object *freed = memnew(Object);
	const Variant freed_value(freed);
	memdelete(freed);
	const struct {
		const char *label;
		Variant value;
		int64_t type;
		Variant expected;
	} rows[] = {
			{"float truncates toward zero", 3.9, Variant::INT, int64_t(3)},
			{"negative float truncates toward zero", -3.9, Variant::INT, int64_t(-3)},
			{"text that is no vector", "abc", Variant::VECTOR2, Vector2()},
			{"identity transform is false", Transform2D(), Variant::BOOL, false},
			{"opaque black is false", Color(0, 0, 0, 1), Variant::BOOL, false},
			{"translucent black is true", Color(0, 0, 0, 0.5), Variant::BOOL, true},
			{"empty array is false", Array(), Variant::BOOL, false},
			{"freed object is false", freed_value, Variant::BOOL, false},
			{"RGBA integer", int64_t(0xFF0000FF), Variant::COLOR, Color(1, 0, 0, 1)},
			{"integers pass through floats", Vector3i(16777217, 1, 2), Variant::VECTOR2I, Vector2i(16777216, 1)},
			{"only the low 32 bits of the type count", 12, (int64_t(1) << 32) + Variant::STRING, "12"},
			{"to nil", 5, Variant::NIL, Variant()},
			{"out of range type", 5, 40, 5},
			{"negative type", 5, -1, 5},
	};
	for (const auto &row : rows) {
		ErrorCapture capture;
		EXPECT_TRUE(same_value(call("type_convert", {row.value, row.type}), row.expected)) << row.label;
		EXPECT_TRUE(capture.get_errors().empty()) << row.label;
	}
}

TEST(VariantUtilityConvert, TypeCountReportsAndGivesTheValueBack) {
	ErrorCapture capture;
	EXPECT_TRUE(same_value(call("type_convert", {2.5, int64_t(Variant::VARIANT_MAX)}), Variant(2.5)));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Invalid type argument to type_convert(), use the TYPE_* constants. Returning the unconverted Variant.");
}

TEST(VariantUtilityConvert, ContainersShareOrCopy) {
	Array array;
	array.push_back(1);
	Array same = call("type_convert", {array, int64_t(Variant::ARRAY)});
	same.push_back(2);
	EXPECT_EQ(array.size(), 2);

	PackedInt32Array ints;
	ints.push_back(300);
	ints.push_back(7);
	const PackedByteArray bytes = call("type_convert", {ints, int64_t(Variant::PACKED_BYTE_ARRAY)});
	ASSERT_EQ(bytes.size(), 2);
	EXPECT_EQ(bytes[1], 7);
}

TEST(VariantUtilityConvert, BinaryEncodingRoundTrips) {
	const PackedByteArray one = call("var_to_bytes", {1});
	EXPECT_EQ(one, PackedByteArray({2, 0, 0, 0, 1, 0, 0, 0}));
	EXPECT_TRUE(same_value(call("bytes_to_var", {one}), Variant(1)));

	Array nested;
	nested.push_back(Vector2(1, 2));
	nested.push_back("text");
	const Variant back = call("bytes_to_var", {call("var_to_bytes", {nested})});
	EXPECT_TRUE(same_value(back, Variant(nested)));

	ErrorCapture capture;
	EXPECT_TRUE(same_value(call("bytes_to_var", {PackedByteArray()}), Variant()));
	EXPECT_TRUE(same_value(call("bytes_to_var", {PackedByteArray({2, 0, 0})}), Variant()));
}

TEST(VariantUtilityConvert, WholeObjectsOnlyWhenAsked) {
	Ref<EncodedObjectAsID> source;
	source.instantiate();
	source->set_object_id(ObjectID(uint64_t(77)));
	const PackedByteArray bytes = call("var_to_bytes_with_objects", {Variant(source.ptr())});
	{
		ErrorCapture capture;
		EXPECT_TRUE(same_value(call("bytes_to_var", {bytes}), Variant()));
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, "Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED");
	}
	const Variant copy = call("bytes_to_var_with_objects", {bytes});
	EncodedObjectAsID *decoded = Object::cast_to<EncodedObjectAsID>(copy.get_validated_object());
	ASSERT_NE(decoded, nullptr);
	EXPECT_EQ(uint64_t(decoded->get_object_id()), 77u);

	// Without the flag an object travels as its id only.
	const PackedByteArray by_id = call("var_to_bytes", {Variant(source.ptr())});
	EXPECT_LT(by_id.size(), bytes.size());
}

TEST(VariantUtilityConvert, AllocatedRidIdentifiersIncrease) {
	const int64_t first = call("rid_allocate_id", {});
	const int64_t second = call("rid_allocate_id", {});
	EXPECT_GT(first, 0);
	EXPECT_GT(second, first);
}

} // namespace test_variant_utility_convert_local
