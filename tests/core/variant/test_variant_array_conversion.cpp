#include "core/variant/variant_array_conversion.h"

#include "core/object/object.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_array_conversion_local {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

TEST(VariantArrayConversion, SameTypeSharesStorage) {
	const Variant held(PackedInt32Array{1, 2});
	PackedInt32Array taken = held;
	EXPECT_EQ(taken.ptr(), PackedInt32Array(held).ptr());
	taken.set(0, 9);
	EXPECT_EQ(PackedInt32Array(held)[0], 1);

	Array array;
	const Variant held_array(array);
	Array(held_array).push_back(Variant(1));
	EXPECT_EQ(array.size(), 1);
}

TEST(VariantArrayConversion, OtherTypesGiveEmptyContainers) {
	Object *object = memnew(Object);
	const Variant sources[] = {Variant(),  Variant(Dictionary()),	  Variant(object), Variant("text"),
							   Variant(5), Variant(PackedByteArray())};
	for (const Variant &source : sources) {
		SCOPED_TRACE(Variant::get_type_name(source.get_type()).utf8().get_data());
		EXPECT_TRUE(Array(source).is_empty());
		EXPECT_TRUE(PackedByteArray(source).is_empty());
		EXPECT_TRUE(PackedInt32Array(source).is_empty());
		EXPECT_TRUE(PackedInt64Array(source).is_empty());
		EXPECT_TRUE(PackedFloat32Array(source).is_empty());
		EXPECT_TRUE(PackedFloat64Array(source).is_empty());
		EXPECT_TRUE(PackedStringArray(source).is_empty());
		EXPECT_TRUE(PackedVector2Array(source).is_empty());
		EXPECT_TRUE(PackedVector3Array(source).is_empty());
		EXPECT_TRUE(PackedColorArray(source).is_empty());
		EXPECT_TRUE(PackedVector4Array(source).is_empty());
	}
	memdelete(object);
	const Variant nil;
	EXPECT_FALSE(Array(nil).is_same_instance(Array(nil)));
}

TEST(VariantArrayConversion, IntegerTargets) {
	const Variant floats(PackedFloat64Array{300.7, -1.5, 1e10, NAN_VALUE});
	EXPECT_EQ(PackedByteArray(floats), (PackedByteArray{44, 255, 0, 0}));
	EXPECT_EQ(PackedInt32Array(floats), (PackedInt32Array{300, -1, INT32_MIN, INT32_MIN}));
	EXPECT_EQ(PackedInt64Array(floats), (PackedInt64Array{300, -1, 10000000000, INT64_MIN}));

	EXPECT_EQ(PackedInt32Array(Variant(PackedInt64Array{(int64_t(1) << 32) + 5})), PackedInt32Array{5});
	EXPECT_EQ(PackedByteArray(Variant(PackedInt32Array{-1, 256})), (PackedByteArray{255, 0}));

	const Variant mixed(Array{Variant(true), Variant("7"), Variant(2.9), Variant(), Variant(Vector2(1, 1))});
	EXPECT_EQ(PackedInt64Array(mixed), (PackedInt64Array{1, 7, 2, 0, 0}));
	EXPECT_EQ(PackedInt32Array(Variant(PackedStringArray{String("-3"), String("x")})), (PackedInt32Array{-3, 0}));
}

TEST(VariantArrayConversion, FloatTargets) {
	const Variant float32(PackedFloat32Array{0.1f});
	const Array as_array = float32;
	ASSERT_EQ(as_array.size(), 1);
	EXPECT_EQ(as_array[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(as_array[0]), double(0.1f));
	EXPECT_NE(double(as_array[0]), 0.1);
	EXPECT_EQ(PackedStringArray(float32), PackedStringArray{String("0.10000000149012")});

	EXPECT_EQ(PackedFloat32Array(Variant(PackedInt64Array{16777217})), PackedFloat32Array{16777216.0f});
	EXPECT_EQ(PackedFloat64Array(Variant(PackedByteArray{200})), PackedFloat64Array{200.0});
	EXPECT_EQ(PackedFloat64Array(Variant(PackedStringArray{String("2.5")})), PackedFloat64Array{2.5});
}

TEST(VariantArrayConversion, VectorAndColorTargets) {
	const Variant vectors(PackedVector3Array{Vector3(1, 2, 3)});
	EXPECT_EQ(PackedVector2Array(vectors), PackedVector2Array{Vector2(1, 2)});
	EXPECT_EQ(PackedVector4Array(vectors), PackedVector4Array{Vector4(1, 2, 3, 0)});
	EXPECT_EQ(PackedColorArray(vectors), PackedColorArray{Color(0, 0, 0, 1)});
	EXPECT_EQ(PackedVector4Array(Variant(PackedColorArray{Color(1, 1, 1, 1)})), PackedVector4Array{Vector4()});
	EXPECT_EQ(PackedVector2Array(Variant(Array{Variant(Vector2i(3, 4))})), PackedVector2Array{Vector2(3, 4)});
	EXPECT_EQ(PackedVector3Array(Variant(PackedVector4Array{Vector4(1, 2, 3, 4)})),
			  PackedVector3Array{Vector3(1, 2, 3)});

	EXPECT_EQ(PackedColorArray(Variant(PackedInt32Array{-16776961})), PackedColorArray{Color(1, 0, 0, 1)});
	EXPECT_EQ(PackedColorArray(Variant(PackedByteArray{255, 0})),
			  (PackedColorArray{Color(0, 0, 0, 1), Color(0, 0, 0, 0)}));
}

TEST(VariantArrayConversion, UnknownColourNameReportsOncePerElement) {
	ErrorCapture capture;
	const PackedColorArray colors = Variant(PackedStringArray{String("#00ff00"), String("no-colour")});
	EXPECT_EQ(colors, (PackedColorArray{Color(0, 1, 0, 1), Color(0, 0, 0, 1)}));
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST(VariantArrayConversion, TextTargetUsesTheTextForm) {
	const Variant nested(Array{Variant(Array{Variant(1), Variant("a")}), Variant(Vector2(1, 2))});
	EXPECT_EQ(PackedStringArray(nested), (PackedStringArray{String("[1, \"a\"]"), String("(1.0, 2.0)")}));
}

TEST(VariantArrayConversion, ArraysFromPackedArraysAreNew) {
	const Variant strings(PackedStringArray{String("a"), String("b")});
	Array first = strings;
	const Array second = strings;
	ASSERT_EQ(first.size(), 2);
	EXPECT_EQ(first[1].get_type(), Variant::STRING);
	first.push_back(Variant(1));
	EXPECT_EQ(second.size(), 2);
	EXPECT_EQ(PackedStringArray(strings).size(), 2);

	const Array colors = Variant(PackedColorArray{Color(1, 0, 0, 1)});
	EXPECT_EQ(colors[0].get_type(), Variant::COLOR);
}

TEST(VariantArrayConversion, ConvertFromArrayLikeBuildsAFreshTarget) {
	const Variant bytes(PackedByteArray{1, 2});
	EXPECT_EQ(convert_from_array_like<PackedFloat32Array>(bytes), (PackedFloat32Array{1.0f, 2.0f}));
	EXPECT_EQ(convert_from_array_like<Array>(bytes).size(), 2);
	EXPECT_TRUE(convert_from_array_like<PackedInt32Array>(Variant("12")).is_empty());
}

} // namespace test_variant_array_conversion_local
