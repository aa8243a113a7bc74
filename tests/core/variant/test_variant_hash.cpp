#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_variant_hash_local {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const float NAN_FLOAT = std::numeric_limits<float>::quiet_NaN();

TEST(VariantHash, GoldenValues) {
	struct Case {
		const char *label;
		Variant value;
		uint32_t hash;
	};
	const Case cases[] = {
			{"nil", Variant(), 0},
			{"true", Variant(true), 1},
			{"1", Variant(1), 0x15515FBC},
			{"1.0", Variant(1.0), 0xD7A42E45},
			{"0.0", Variant(0.0), 0x208CCBEE},
			{"-0.0", Variant(-0.0), 0x208CCBEE},
			{"text", Variant("node"), 0x7C9B46AB},
			{"name", Variant(StringName("node")), 0x7C9B46AB},
			{"empty name", Variant(StringName()), 5381},
			{"path", Variant(NodePath(String("/a/b:c"))), 0x4B9E24DA},
			{"vector2", Variant(Vector2(1, 2)), 0xFA0EE0DE},
			{"vector2 -0 and nan", Variant(Vector2(-0.0f, -NAN_FLOAT)), 0x7ECB5ADE},
			{"vector2i", Variant(Vector2i(1, -2)), 0xEDEAA983},
			{"vector3i", Variant(Vector3i(1, 2, 3)), 0x11817242},
			{"transform2d", Variant(Transform2D()), 0xB0887D5E},
			{"quaternion", Variant(Quaternion()), 0xE421D0F1},
			{"color", Variant(Color(1, 0, 0, 1)), 0xCADE4808},
			{"rid", Variant(RID::from_uint64(1)), 0x15515FBC},
			{"null callable", Variant(Callable()), 0x9E9F2367},
			{"callable", Variant(Callable(ObjectID(7), StringName("m"))), 0xA0E8CB55},
			{"signal", Variant(Signal(ObjectID(5), StringName("sig"))), 0x720D1FAF},
			{"empty dictionary", Variant(Dictionary()), 0xA0C1B158},
			{"empty array", Variant(Array()), 0xF4627479},
			{"array", Variant(Array{Variant(1)}), 0x3C1AE30E},
			{"bytes", Variant(PackedByteArray{1, 2, 3}), 0xB4895650},
			{"empty bytes", Variant(PackedByteArray()), 0x208CCBEE},
			{"int32s", Variant(PackedInt32Array{1, -1}), 0xE5BF1586},
			{"empty int64s", Variant(PackedInt64Array()), 0x208CCBEE},
			{"float32s", Variant(PackedFloat32Array{0.5f}), 0xEC75A32B},
			{"float32 nan", Variant(PackedFloat32Array{-NAN_FLOAT}), 0x7C3BFABF},
			{"empty float32s", Variant(PackedFloat32Array()), 0x3413905A},
			{"float64s", Variant(PackedFloat64Array{1.0}), 0x3FC256CE},
			{"empty float64s", Variant(PackedFloat64Array()), 0x208CCBEE},
			{"strings", Variant(PackedStringArray{String("a")}), 0xD72D6676},
			{"empty strings", Variant(PackedStringArray()), 0x7F07C65},
			{"vector2s", Variant(PackedVector2Array{Vector2(1, 2)}), 0xFA0EE0DE},
			{"empty colors", Variant(PackedColorArray()), 0x7F07C65},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.hash(), c.hash) << c.label;
	}
	Dictionary one;
	one[Variant(1)] = Variant(2);
	EXPECT_EQ(Variant(one).hash(), 0xF1EC7DF3u);
}

TEST(VariantHash, SameKeysHashAlike) {
	struct Case {
		const char *label;
		Variant a;
		Variant b;
	};
	const Case cases[] = {
			{"nan", Variant(NAN_VALUE), Variant(-NAN_VALUE)},
			{"zeros", Variant(0.0), Variant(-0.0)},
			{"vector nan", Variant(Vector3(NAN_FLOAT, 0, 1)), Variant(Vector3(-NAN_FLOAT, -0.0f, 1))},
			{"basis", Variant(Basis()), Variant(Basis())},
			{"aabb", Variant(AABB(Vector3(1, 2, 3), Vector3())), Variant(AABB(Vector3(1, 2, 3), Vector3()))},
			{"projection", Variant(Projection()), Variant(Projection())},
			{"text", Variant("abc"), Variant(String("abc"))},
			{"arrays", Variant(Array{Variant(1), Variant("x")}), Variant(Array{Variant(1), Variant("x")})},
			{"float arrays", Variant(PackedFloat64Array{NAN_VALUE}), Variant(PackedFloat64Array{-NAN_VALUE})},
			{"vector arrays", Variant(PackedVector2Array{Vector2(-0.0f, 1)}),
			 Variant(PackedVector2Array{Vector2(0, 1)})},
			{"strings", Variant(PackedStringArray{String("a")}), Variant(PackedStringArray{String("a")})},
			{"bytes", Variant(PackedByteArray{1}), Variant(PackedByteArray{1})},
			{"paths", Variant(NodePath(String("a/b"))), Variant(NodePath(String("a/b")))},
			{"rids", Variant(RID::from_uint64(4)), Variant(RID::from_uint64(4))},
			{"callables", Variant(Callable(ObjectID(3), StringName("f"))),
			 Variant(Callable(ObjectID(3), StringName("f")))},
			{"signals", Variant(Signal(ObjectID(3), StringName("s"))), Variant(Signal(ObjectID(3), StringName("s")))},
			{"nils", Variant(), Variant()},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_TRUE(c.a.hash_compare(c.b));
		EXPECT_TRUE(c.b.hash_compare(c.a));
		EXPECT_EQ(c.a.hash(), c.b.hash());
	}
}

TEST(VariantHash, DifferentKeys) {
	struct Case {
		const char *label;
		Variant a;
		Variant b;
	};
	const Case cases[] = {
			{"int and float", Variant(1), Variant(1.0)},
			{"text and name", Variant("a"), Variant(StringName("a"))},
			{"vectors", Variant(Vector2(1, 2)), Variant(Vector2(2, 1))},
			{"sizes", Variant(PackedInt32Array{1}), Variant(PackedInt32Array{1, 1})},
			{"element types", Variant(Array{Variant(1)}), Variant(Array{Variant(1.0)})},
			{"callables", Variant(Callable(ObjectID(3), StringName("f"))),
			 Variant(Callable(ObjectID(3), StringName("g")))},
			{"signals", Variant(Signal(ObjectID(3), StringName("s"))), Variant(Signal(ObjectID(4), StringName("s")))},
			{"bools", Variant(true), Variant(false)},
	};
	for (const Case &c : cases) {
		EXPECT_FALSE(c.a.hash_compare(c.b)) << c.label;
	}
}

TEST(VariantHash, NotANumberIsOneKeyOnlySemantically) {
	const Variant a(NAN_VALUE);
	const Variant b(NAN_VALUE);
	EXPECT_TRUE(a.hash_compare(b, 0, true));
	EXPECT_FALSE(a.hash_compare(b, 0, false));
	const Variant vector(Vector2(NAN_FLOAT, 1));
	EXPECT_TRUE(vector.hash_compare(Variant(Vector2(NAN_FLOAT, 1)), 0, false));
	// Inside containers elements compare without semantic NaN.
	EXPECT_FALSE(Variant(Array{a}).hash_compare(Variant(Array{b})));
	const Array shared{a};
	EXPECT_TRUE(Variant(shared).hash_compare(Variant(shared)));
}

TEST(VariantHash, ObjectsCompareByIdentity) {
	Object *first = memnew(Object);
	Object *second = memnew(Object);
	const Variant a(first);
	EXPECT_TRUE(a.hash_compare(Variant(first)));
	EXPECT_EQ(a.hash(), Variant(first).hash());
	EXPECT_FALSE(a.hash_compare(Variant(second)));
	memdelete(first);
	memdelete(second);
	// Two references to freed objects resolve to no object alike.
	EXPECT_TRUE(a.hash_compare(Variant(static_cast<const Object *>(nullptr))));
}

TEST(VariantHash, NestingPastTheLimitIsReported) {
	Array self;
	self.push_back(Variant(self));
	ErrorCapture capture;
	Variant(self).hash();
	EXPECT_TRUE(Variant(self).hash_compare(Variant(self)));
	self.clear();
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Max recursion reached");
}

// Two different arrays that hold themselves: ordering them must stop at the
// depth limit after one comparison per level, not one per path through the levels.
TEST(VariantHash, OrderingSelfContainingArraysStopsAtTheLimit) {
	Array first;
	first.push_back(Variant(first));
	Array second;
	second.push_back(Variant(second));
	ErrorCapture capture;
	EXPECT_FALSE(Variant(first) < Variant(second));
	first.clear();
	second.clear();
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Max recursion reached");
}

TEST(VariantHash, StringLikeComparator) {
	EXPECT_TRUE(StringLikeVariantComparator::compare(Variant("a"), Variant(StringName("a"))));
	EXPECT_TRUE(StringLikeVariantComparator::compare(Variant(StringName("a")), Variant("a")));
	EXPECT_TRUE(StringLikeVariantComparator::compare(Variant(NAN_VALUE), Variant(NAN_VALUE)));
	EXPECT_FALSE(StringLikeVariantComparator::compare(Variant("a"), Variant(StringName("b"))));
	EXPECT_FALSE(StringLikeVariantComparator::compare(Variant("1"), Variant(1)));
}

TEST(VariantHash, Ordering) {
	struct Case {
		const char *label;
		Variant a;
		Variant b;
		bool less;
	};
	const Case cases[] = {
			{"int before float", Variant(100), Variant(1.0), true},
			{"float after int", Variant(1.0), Variant(100), false},
			{"ints", Variant(-1), Variant(0), true},
			{"nan", Variant(NAN_VALUE), Variant(1.0), false},
			{"bools", Variant(false), Variant(true), true},
			{"text", Variant("B"), Variant("a"), true},
			{"prefix", Variant("a"), Variant("ab"), true},
			{"equal text", Variant("ab"), Variant("ab"), false},
			{"vector x decides", Variant(Vector2(1, 5)), Variant(Vector2(2, 0)), true},
			{"vector nan", Variant(Vector2(NAN_FLOAT, 0)), Variant(Vector2(1, 0)), false},
			{"vector3i", Variant(Vector3i(1, 2, 3)), Variant(Vector3i(1, 2, 4)), true},
			{"vector2i signed", Variant(Vector2i(-1, 0)), Variant(Vector2i(0, 0)), true},
			{"rids", Variant(RID::from_uint64(1)), Variant(RID::from_uint64(UINT64_MAX)), true},
			{"shorter array", Variant(Array{Variant(1), Variant(2)}),
			 Variant(Array{Variant(1), Variant(2), Variant(0)}), true},
			{"array element", Variant(Array{Variant(2)}), Variant(Array{Variant(1), Variant(5)}), false},
			{"array element types", Variant(Array{Variant(1)}), Variant(Array{Variant("a")}), true},
			{"colors do not order", Variant(Color(0, 0, 0, 0)), Variant(Color(1, 1, 1, 1)), false},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.a < c.b, c.less) << c.label;
	}

	EXPECT_TRUE(StringLikeVariantLess::compare(Variant(StringName("a")), Variant("b")));
	EXPECT_FALSE(StringLikeVariantLess::compare(Variant("b"), Variant(StringName("a"))));
	EXPECT_FALSE(StringLikeVariantLess::compare(Variant(StringName("a")), Variant("a")));
	EXPECT_TRUE(StringLikeVariantLess::compare(Variant(1), Variant("a")));
}

} // namespace test_variant_hash_local
