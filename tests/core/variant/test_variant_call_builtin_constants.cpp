// The named values and enumerations of the built-in types as scripts look them
// up: directions that differ between 2D and 3D, the colour table's look-alikes
// and the enumerations each type owns.

#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_same.h"

#include <gtest/gtest.h>

namespace test_variant_call_builtin_constants_local {

struct ConstantCase {
	Variant::Type type;
	const char *name;
	Variant value;
};

TEST(VariantBuiltinConstants, ValuesByTypeAndName) {
	const ConstantCase cases[] = {
			{Variant::VECTOR3, "UP", Vector3(0, 1, 0)},
			{Variant::VECTOR2, "UP", Vector2(0, -1)},
			{Variant::VECTOR3, "MODEL_FRONT", Vector3(0, 0, 1)},
			{Variant::VECTOR2I, "MIN", Vector2i(INT32_MIN, INT32_MIN)},
			{Variant::VECTOR4I, "MAX", Vector4i(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX)},
			{Variant::COLOR, "TRANSPARENT", Color(1, 1, 1, 0)},
			{Variant::COLOR, "GRAY", Color::hex(0xBEBEBEFF)},
			{Variant::COLOR, "WEB_GRAY", Color::hex(0x808080FF)},
			{Variant::COLOR, "AQUA", Color::hex(0x00FFFFFF)},
			{Variant::COLOR, "CYAN", Color::hex(0x00FFFFFF)},
			{Variant::COLOR, "LIME", Color::hex(0x00FF00FF)},
			{Variant::COLOR, "GREEN", Color::hex(0x00FF00FF)},
			{Variant::BASIS, "FLIP_Y", Basis(1, 0, 0, 0, -1, 0, 0, 0, 1)},
			{Variant::PROJECTION, "ZERO", Projection(Vector4(), Vector4(), Vector4(), Vector4())},
			{Variant::QUATERNION, "IDENTITY", Quaternion()},
	};
	for (const ConstantCase &c : cases) {
		EXPECT_TRUE(Variant::has_constant(c.type, c.name)) << c.name;
		EXPECT_TRUE(same_variant(Variant::get_constant_value(c.type, c.name), c.value)) << c.name;
	}
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR2, "AXIS_X"));
	EXPECT_FALSE(Variant::has_constant(Variant::VECTOR2, "FORWARD"));
}

TEST(VariantBuiltinConstants, EachTypeOwnsItsEnumerations) {
	struct EnumCase {
		Variant::Type type;
		const char *member;
		int value;
	};
	const EnumCase cases[] = {
			{Variant::VECTOR3, "AXIS_Z", 2},  {Variant::VECTOR3I, "AXIS_Z", 2},
			{Variant::VECTOR4, "AXIS_W", 3},  {Variant::VECTOR4I, "AXIS_W", 3},
			{Variant::VECTOR2, "AXIS_Z", -1}, {Variant::VECTOR2I, "AXIS_Z", -1},
			{Variant::VECTOR3, "AXIS_W", -1}, {Variant::PROJECTION, "PLANE_BOTTOM", 5},
	};
	for (const EnumCase &c : cases) {
		const StringName enum_name = c.type == Variant::PROJECTION ? "Planes" : "Axis";
		EXPECT_EQ(Variant::get_enum_value(c.type, enum_name, c.member), c.value) << c.member;
		EXPECT_EQ(Variant::get_enum_for_enumeration(c.type, c.member), c.value < 0 ? StringName() : enum_name)
				<< c.member;
	}
	List<StringName> members;
	Variant::get_enumerations_for_enum(Variant::VECTOR4, "Axis", &members);
	EXPECT_EQ(members.size(), 4);
}

} // namespace test_variant_call_builtin_constants_local
