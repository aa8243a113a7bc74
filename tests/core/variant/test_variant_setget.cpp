#include "core/variant/variant_setget.h"

#include "core/templates/list.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_variant_setget_local {

Variant get_member(const Variant &p_base, const char *p_member) {
	bool valid = false;
	const Variant result = p_base.get_named(StringName(p_member), valid);
	EXPECT_TRUE(valid) << p_member;
	return result;
}

// Sets a member and returns the base afterwards with the validity flag.
Variant set_member(Variant p_base, const char *p_member, const Variant &p_value, bool &r_valid) {
	p_base.set_named(StringName(p_member), p_value, r_valid);
	return p_base;
}

TEST(VariantMemberTable, CatalogueOrderAndTypes) {
	struct Case {
		Variant::Type type;
		const char *names;
		Variant::Type member_type;
	};
	const Case cases[] = {
			{Variant::VECTOR2, "x y", Variant::FLOAT},
			{Variant::VECTOR2I, "x y", Variant::INT},
			{Variant::VECTOR3, "x y z", Variant::FLOAT},
			{Variant::VECTOR3I, "x y z", Variant::INT},
			{Variant::VECTOR4, "x y z w", Variant::FLOAT},
			{Variant::VECTOR4I, "x y z w", Variant::INT},
			{Variant::RECT2, "position size end", Variant::VECTOR2},
			{Variant::RECT2I, "position size end", Variant::VECTOR2I},
			{Variant::AABB, "position size end", Variant::VECTOR3},
			{Variant::TRANSFORM2D, "x y origin", Variant::VECTOR2},
			{Variant::PLANE, "x y z d normal", Variant::NIL},
			{Variant::QUATERNION, "x y z w", Variant::FLOAT},
			{Variant::BASIS, "x y z", Variant::VECTOR3},
			{Variant::TRANSFORM3D, "basis origin", Variant::NIL},
			{Variant::PROJECTION, "x y z w", Variant::VECTOR4},
			{Variant::COLOR, "r g b a r8 g8 b8 a8 h s v ok_hsl_h ok_hsl_s ok_hsl_l", Variant::NIL},
			{Variant::STRING, "", Variant::NIL},
			{Variant::DICTIONARY, "", Variant::NIL},
	};
	int total = 0;
	for (const Case &c : cases) {
		List<StringName> names;
		Variant::get_member_list(c.type, &names);
		String joined;
		for (const StringName &name : names) {
			joined += (joined.is_empty() ? "" : " ") + String(name);
			if (c.member_type != Variant::NIL) {
				EXPECT_EQ(Variant::get_member_type(c.type, name), c.member_type) << c.names;
			}
		}
		EXPECT_EQ(joined, String(c.names));
		total += names.size();
	}
	EXPECT_EQ(total, 62);
	EXPECT_EQ(Variant::get_member_type(Variant::PLANE, "normal"), Variant::VECTOR3);
	EXPECT_EQ(Variant::get_member_type(Variant::TRANSFORM3D, "basis"), Variant::BASIS);
	EXPECT_EQ(Variant::get_member_type(Variant::COLOR, "r8"), Variant::INT);
	EXPECT_EQ(Variant::get_member_type(Variant::COLOR, "ok_hsl_l"), Variant::FLOAT);
	EXPECT_EQ(Variant::get_member_type(Variant::VECTOR2, "w"), Variant::NIL);
	EXPECT_EQ(Variant::get_member_type(Variant::OBJECT, "x"), Variant::NIL);
	EXPECT_EQ(Variant::get_member_validated_getter(Variant::DICTIONARY, "size"), nullptr);
}

TEST(VariantMemberTable, TypeOutOfRangeIsReported) {
	for (int type : {-1, int(Variant::VARIANT_MAX)}) {
		ErrorCapture capture;
		EXPECT_EQ(Variant::get_member_type(Variant::Type(type), "x"), Variant::VARIANT_MAX);
		EXPECT_EQ(Variant::get_member_validated_setter(Variant::Type(type), "x"), nullptr);
		EXPECT_EQ(Variant::get_member_validated_getter(Variant::Type(type), "x"), nullptr);
		const std::vector<std::string> errors = capture.get_shown_errors();
		ASSERT_EQ(errors.size(), 3u);
		EXPECT_EQ(errors[0],
				  "Index p_type = " + std::to_string(type) + " is out of bounds (Variant::VARIANT_MAX = 39).");
	}
}

TEST(VariantMemberAccess, ReadsWhatEachMemberMeans) {
	Basis basis;
	basis.rows[0] = Vector3(1, 2, 3);
	basis.rows[1] = Vector3(4, 5, 6);
	basis.rows[2] = Vector3(7, 8, 9);
	struct Case {
		Variant base;
		const char *member;
		Variant expected;
	};
	const Case cases[] = {
			{Vector2(1.5f, 2), "x", 1.5},
			{Vector3i(1, -2, 3), "y", int64_t(-2)},
			{Rect2(1, 2, 3, 4), "end", Vector2(4, 6)},
			{Rect2i(INT32_MAX, 0, 1, 0), "end", Vector2i(INT32_MIN, 0)},
			{AABB(Vector3(1, 1, 1), Vector3(2, 3, 4)), "end", Vector3(3, 4, 5)},
			{basis, "x", Vector3(1, 4, 7)},
			{Plane(Vector3(0.5f, 0, 0), 2), "x", 0.5},
			{Plane(Vector3(0.5f, 0, 0), 2), "d", 2.0},
			{Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6)), "origin", Vector2(5, 6)},
			{Transform3D(basis, Vector3(1, 2, 3)), "basis", basis},
			{Color(0.5f, 1.5f, -0.01f), "r8", int64_t(128)},
			{Color(0.5f, 1.5f, -0.01f), "g8", int64_t(255)},
			{Color(0.5f, 1.5f, -0.01f), "b8", int64_t(0)},
			{Color(0.5f, 0.5f, 0.5f), "h", 0.0},
			{Color(0, 0, 0), "s", 0.0},
			{Color(0.25f, 0.5f, 0.75f), "v", 0.75},
	};
	for (const Case &c : cases) {
		const Variant result = get_member(c.base, c.member);
		EXPECT_EQ(result.get_type(), c.expected.get_type()) << c.member;
		EXPECT_EQ(result.stringify(), c.expected.stringify()) << c.member;
	}
}

TEST(VariantMemberAccess, CheckedSettersConvertOrRefuse) {
	struct Case {
		Variant base;
		const char *member;
		Variant value;
		bool valid;
		Variant expected;
	};
	const Case cases[] = {
			{Vector2(1, 2), "x", int64_t(3), true, Vector2(3, 2)},
			{Vector2(1, 2), "x", "3", false, Vector2(1, 2)},
			{Vector2(1, 2), "normalized", 1.0, false, Vector2(1, 2)},
			{Vector2i(1, 2), "x", 2.9, true, Vector2i(2, 2)},
			{Vector2i(1, 2), "x", -2.9, true, Vector2i(-2, 2)},
			{Vector2i(1, 2), "x", (int64_t(1) << 32) + 5, true, Vector2i(5, 2)},
			{Vector2i(1, 2), "x", NAN, true, Vector2i(INT32_MIN, 2)},
			{Rect2(1, 2, 3, 4), "end", Vector2(2, 2), true, Rect2(1, 2, 1, 0)},
			{Rect2(1, 2, 3, 4), "position", Vector2i(0, 0), false, Rect2(1, 2, 3, 4)},
			{Rect2i(1, 2, 3, 4), "position", Vector2(0, 0), false, Rect2i(1, 2, 3, 4)},
			{Transform3D(), "basis", Transform3D(), false, Transform3D()},
			{Color(0, 0, 0, 1), "r8", int64_t(300), true, Color(1, 0, 0, 1)},
			{Color(0.5f, 0, 0, 1), "r8", int64_t(-5), true, Color(0, 0, 0, 1)},
			{Color(0, 0, 0, 1), "r8", 2.7, true, Color(2.0f / 255.0f, 0, 0, 1)},
			{Color(1, 0, 0, 0.5f), "h", 1.0 / 3.0, true, Color(0, 1, 0, 0.5f)},
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		const Variant result = set_member(c.base, c.member, c.value, valid);
		EXPECT_EQ(valid, c.valid) << c.member;
		EXPECT_EQ(result.stringify(), c.expected.stringify()) << c.member;
	}
	bool valid = false;
	const Color white = set_member(Color(0.2f, 0.3f, 0.4f, 1), "ok_hsl_l", 1.0, valid);
	EXPECT_TRUE(valid);
	EXPECT_NEAR(white.r, 1.0f, 1e-4f);
	EXPECT_NEAR(white.b, 1.0f, 1e-4f);
}

TEST(VariantMemberAccess, ValidatedAndPointerFormsAgree) {
	Variant vector = Vector3(1, 2, 3);
	const Variant value = 7.0;
	Variant::get_member_validated_setter(Variant::VECTOR3, "z")(&vector, &value);
	Variant read = 0.0;
	Variant::get_member_validated_getter(Variant::VECTOR3, "z")(&vector, &read);
	EXPECT_EQ(double(read), 7.0);

	Vector2i plain(1, 2);
	const int64_t wide = (int64_t(1) << 32) + 9;
	Variant::get_member_ptr_setter(Variant::VECTOR2I, "y")(&plain, &wide);
	int64_t out = 0;
	Variant::get_member_ptr_getter(Variant::VECTOR2I, "y")(&plain, &out);
	EXPECT_EQ(out, 9);

	Transform3D transform;
	transform.basis.rows[0] = Vector3(2, 0, 0);
	Variant base = transform;
	Variant into = Basis();
	const Basis *block = &VariantInternal::get<Basis>(into);
	Variant::get_member_validated_getter(Variant::TRANSFORM3D, "basis")(&base, &into);
	EXPECT_EQ(&VariantInternal::get<Basis>(into), block);
	EXPECT_EQ(Basis(into).rows[0], Vector3(2, 0, 0));
}

TEST(VariantNamedAccess, ResolvesObjectsDictionariesAndMethods) {
	bool valid = true;
	EXPECT_EQ(Variant("abc").get_named("length", valid).get_type(), Variant::CALLABLE);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Variant("abc").get_named("no_such", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);

	Dictionary dictionary;
	dictionary[StringName("size")] = 5;
	EXPECT_EQ(int(Variant(dictionary).get_named("size", valid)), 5);
	EXPECT_TRUE(valid);
	Variant(Dictionary()).get_named("size", valid);
	EXPECT_FALSE(valid);

	Variant holder = dictionary;
	holder.set_named("x", 3, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(dictionary[StringName("x")]), 3);
	dictionary.make_read_only();
	{
		ErrorCapture capture;
		holder.set_named("y", 4, valid);
	}
	EXPECT_FALSE(valid);

	TestPropertyObject *object = memnew(TestPropertyObject);
	object->level = 4;
	Variant held = object;
	EXPECT_EQ(int(held.get_named("level", valid)), 4);
	EXPECT_TRUE(valid);
	memdelete(object);
	EXPECT_EQ(String(held.get_named("level", valid)), "Instance base is null.");
	EXPECT_FALSE(valid);
	valid = true;
	held.set_named("level", 1, valid);
	EXPECT_FALSE(valid);
}

} // namespace test_variant_setget_local
