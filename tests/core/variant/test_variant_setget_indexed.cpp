#include "core/variant/variant_setget.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_variant_setget_indexed_local {

struct IndexedGetCase {
	const char *name;
	Variant base;
	int64_t index;
	bool oob;
	Variant expected;
};

TEST(VariantIndexedAccess, GetFollowsEachTypesIndexRule) {
	Basis basis;
	basis.rows[0] = Vector3(1, 2, 3);
	basis.rows[1] = Vector3(4, 5, 6);
	basis.rows[2] = Vector3(7, 8, 9);
	Dictionary dictionary;
	dictionary[1] = "a";
	const IndexedGetCase cases[] = {
			{"vector component", Vector3(1, 2, 3), 2, false, 3.0},
			{"fixed size: no counting from the end", Vector3(1, 2, 3), -1, true, Variant()},
			{"fixed size: past the end", Vector3(1, 2, 3), 3, true, Variant()},
			{"basis column", basis, 0, false, Vector3(1, 4, 7)},
			{"transform origin", Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(5, 6)), 2, false, Vector2(5, 6)},
			{"colour alpha", Color(0, 0, 0, 0.5f), 3, false, 0.5},
			{"string from the end", "abc", -1, false, "c"},
			{"string past the end", "abc", 3, true, Variant()},
			{"array from the end", Array{1, 2}, -2, false, 1},
			{"byte zero-extended", PackedByteArray{255}, 0, false, 255},
			{"dictionary key", dictionary, 1, false, "a"},
			{"dictionary absent key", dictionary, -1, true, Variant()},
	};
	for (const IndexedGetCase &c : cases) {
		bool valid = false, oob = !c.oob;
		const Variant result = c.base.get_indexed(c.index, valid, oob);
		EXPECT_EQ(oob, c.oob) << c.name;
		EXPECT_EQ(valid, !c.oob) << c.name;
		EXPECT_EQ(result.get_type(), c.expected.get_type()) << c.name;
		EXPECT_EQ(result.stringify(), c.expected.stringify()) << c.name;
	}
	bool valid = true, oob = true;
	EXPECT_EQ(Variant(AABB()).get_indexed(0, valid, oob).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
}

TEST(VariantIndexedAccess, SetChecksIndexAndValueInTheTypesOrder) {
	struct Case {
		const char *name;
		Variant base;
		int64_t index;
		Variant value;
		bool valid;
		bool oob;
		const char *after;
	};
	const Case cases[] = {
			{"int component from float", Vector2i(0, 0), 0, 2.9, true, false, "(2, 0)"},
			{"negative float truncates", Vector2i(0, 0), 0, -2.9, true, false, "(-2, 0)"},
			{"refused value in range", Vector2i(0, 0), 0, "x", false, false, "(0, 0)"},
			{"numbers: index first", Vector2i(0, 0), 5, "x", false, true, "(0, 0)"},
			{"basis column", Basis(), 1, Vector3(7, 8, 9), true, false,
			 "[X: (1.0, 0.0, 0.0), Y: (7.0, 8.0, 9.0), Z: (0.0, 0.0, 1.0)]"},
			{"columns: value type first", Transform2D(), 3, Vector3(), false, false,
			 "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]"},
			{"columns: then the index", Transform2D(), 3, Vector2(), false, true,
			 "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]"},
			{"string character", "abc", 1, "XY", true, false, "aXc"},
			{"string removal", "abc", 1, "", true, false, "ac"},
			{"string refuses an int", "abc", 1, 5, false, false, "abc"},
			{"byte low bits", PackedByteArray{0}, 0, 300, true, false, "[44]"},
			{"byte from -1", PackedByteArray{0}, 0, -1, true, false, "[255]"},
			{"int32 from the end", PackedInt32Array{1, 2, 3}, -1, 2.9, true, false, "[1, 2, 2]"},
			{"int32 index first", PackedInt32Array{1, 2, 3}, 5, "x", false, true, "[1, 2, 3]"},
			{"vector2 value first", PackedVector2Array{Vector2(), Vector2()}, 9, Vector3(), false, false,
			 "[(0.0, 0.0), (0.0, 0.0)]"},
			{"int64 from float", PackedInt64Array{0}, 0, -1.5, true, false, "[-1]"},
			{"dictionary adds a key", Dictionary(), 5, "v", true, false, "{ 5: \"v\" }"},
			{"no indexing", AABB(), 0, 1, false, false, "[P: (0.0, 0.0, 0.0), S: (0.0, 0.0, 0.0)]"},
	};
	for (const Case &c : cases) {
		Variant base = c.base.recursive_duplicate(true, DEEP_DUPLICATE_NONE, 0);
		bool valid = !c.valid, oob = !c.oob;
		base.set_indexed(c.index, c.value, valid, oob);
		EXPECT_EQ(valid, c.valid) << c.name;
		EXPECT_EQ(oob, c.oob) << c.name;
		EXPECT_EQ(base.stringify(), String(c.after)) << c.name;
	}
}

TEST(VariantIndexedAccess, ReadOnlyContainersRefuseWrites) {
	Array array{1, 2, 3};
	array.make_read_only();
	Variant base = array;
	bool valid = true, oob = false;
	base.set_indexed(0, 9, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(oob);
	EXPECT_EQ(int(base.get_indexed(0, valid, oob)), 1);
	EXPECT_TRUE(valid);

	Dictionary dictionary;
	dictionary.make_read_only();
	Variant held = dictionary;
	ErrorCapture capture;
	held.set_indexed(1, 2, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(oob);
}

TEST(VariantIndexedAccess, GetterRetypesItsResultAndPointerFormsUsePlainValues) {
	Variant result = "old";
	bool oob = true;
	const Variant vector = Vector2i(4, 5);
	Variant::get_member_validated_indexed_getter(Variant::VECTOR2I)(&vector, 1, &result, &oob);
	EXPECT_EQ(result.get_type(), Variant::INT);
	EXPECT_EQ(int(result), 5);

	PackedFloat32Array floats{1, 2};
	const double two_and_half = 2.5;
	Variant::get_member_ptr_indexed_setter(Variant::PACKED_FLOAT32_ARRAY)(&floats, -1, &two_and_half);
	double read = 0;
	Variant::get_member_ptr_indexed_getter(Variant::PACKED_FLOAT32_ARRAY)(&floats, 1, &read);
	EXPECT_EQ(read, 2.5);

	EXPECT_EQ(Variant(Array{1, 2, 3}).get_indexed_size(), 3u);
	EXPECT_EQ(Variant("abc").get_indexed_size(), 3u);
	EXPECT_EQ(Variant::get_indexed_element_type(Variant::INT), Variant::NIL);
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_indexed_element_type(Variant::VARIANT_MAX), Variant::VARIANT_MAX);
	EXPECT_EQ(capture.get_shown_errors().size(), 1u);
}

} // namespace test_variant_setget_indexed_local
