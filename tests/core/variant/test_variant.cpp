#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_pools.h"
#include "core/variant/variant_storage.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace test_variant_local {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

std::string text_of(const Variant &p_value) {
	return p_value.stringify().utf8().get_data();
}

// One value of every type, in type order.
std::vector<Variant> one_of_each_type() {
	return {Variant(),
			Variant(true),
			Variant(1),
			Variant(1.5),
			Variant("text"),
			Variant(Vector2(1, 2)),
			Variant(Vector2i(1, 2)),
			Variant(Rect2(1, 2, 3, 4)),
			Variant(Rect2i(1, 2, 3, 4)),
			Variant(Vector3(1, 2, 3)),
			Variant(Vector3i(1, 2, 3)),
			Variant(Transform2D(1, 2, 3, 4, 5, 6)),
			Variant(Vector4(1, 2, 3, 4)),
			Variant(Vector4i(1, 2, 3, 4)),
			Variant(Plane(1, 0, 0, 2)),
			Variant(Quaternion(0, 0, 1, 0)),
			Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))),
			Variant(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2)),
			Variant(Transform3D(Basis(), Vector3(1, 2, 3))),
			Variant(Projection(Vector4(2, 0, 0, 0), Vector4(0, 2, 0, 0), Vector4(0, 0, 2, 0), Vector4(0, 0, 0, 1))),
			Variant(Color(1, 0, 0, 1)),
			Variant(StringName("name")),
			Variant(NodePath(String("a/b"))),
			Variant(RID::from_uint64(7)),
			Variant(static_cast<const Object *>(nullptr)),
			Variant(Callable()),
			Variant(Signal()),
			Variant(Dictionary()),
			Variant(Array()),
			Variant(PackedByteArray{1}),
			Variant(PackedInt32Array{1}),
			Variant(PackedInt64Array{1}),
			Variant(PackedFloat32Array{1}),
			Variant(PackedFloat64Array{1}),
			Variant(PackedStringArray{String("a")}),
			Variant(PackedVector2Array{Vector2(1, 2)}),
			Variant(PackedVector3Array{Vector3(1, 2, 3)}),
			Variant(PackedColorArray{Color(1, 1, 1, 1)}),
			Variant(PackedVector4Array{Vector4(1, 2, 3, 4)})};
}

TEST(Variant, LayoutIsATagAndASixteenBytePayload) {
	EXPECT_EQ(sizeof(Variant), 24u);
	EXPECT_EQ(alignof(Variant), 8u);
}

TEST(Variant, TypeNames) {
	const char *const names[] = {"Nil",
								 "bool",
								 "int",
								 "float",
								 "String",
								 "Vector2",
								 "Vector2i",
								 "Rect2",
								 "Rect2i",
								 "Vector3",
								 "Vector3i",
								 "Transform2D",
								 "Vector4",
								 "Vector4i",
								 "Plane",
								 "Quaternion",
								 "AABB",
								 "Basis",
								 "Transform3D",
								 "Projection",
								 "Color",
								 "StringName",
								 "NodePath",
								 "RID",
								 "Object",
								 "Callable",
								 "Signal",
								 "Dictionary",
								 "Array",
								 "PackedByteArray",
								 "PackedInt32Array",
								 "PackedInt64Array",
								 "PackedFloat32Array",
								 "PackedFloat64Array",
								 "PackedStringArray",
								 "PackedVector2Array",
								 "PackedVector3Array",
								 "PackedColorArray",
								 "PackedVector4Array"};
	static_assert(std::size(names) == Variant::VARIANT_MAX);
	static_assert(Variant::NODE_PATH == 22 && Variant::OBJECT == 24 && Variant::PACKED_VECTOR4_ARRAY == 38);
	for (int type = 0; type < Variant::VARIANT_MAX; type++) {
		EXPECT_EQ(Variant::get_type_name(Variant::Type(type)), String(names[type])) << type;
		EXPECT_EQ(Variant::get_type_by_name(String(names[type])), Variant::Type(type)) << type;
	}
	EXPECT_TRUE(Variant::get_type_name(Variant::VARIANT_MAX).is_empty());
	EXPECT_TRUE(Variant::get_type_name(Variant::Type(-1)).is_empty());
	EXPECT_EQ(Variant::get_type_by_name("vector2"), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_type_by_name(""), Variant::VARIANT_MAX);
}

TEST(Variant, ConstructionGivesTheType) {
	const std::vector<Variant> values = one_of_each_type();
	ASSERT_EQ(values.size(), size_t(Variant::VARIANT_MAX));
	for (int type = 0; type < Variant::VARIANT_MAX; type++) {
		EXPECT_EQ(values[type].get_type(), Variant::Type(type)) << type;
		EXPECT_EQ(Variant(values[type]).get_type(), Variant::Type(type)) << type;
	}
	EXPECT_EQ(Variant(uint8_t(255)).get_type(), Variant::INT);
	EXPECT_EQ(Variant(uint64_t(1) << 63).get_type(), Variant::INT);
	EXPECT_EQ(Variant(0.5f).get_type(), Variant::FLOAT);
	EXPECT_EQ(Variant(Vector<Plane>{Plane(1, 0, 0, 1)}).get_type(), Variant::ARRAY);
	EXPECT_EQ(Variant(Vector<Variant>{Variant(1)}).get_type(), Variant::ARRAY);
}

TEST(Variant, ConstructionKeepsTheValue) {
	EXPECT_EQ(int64_t(Variant(int32_t(-1))), -1);
	EXPECT_EQ(int64_t(Variant(uint8_t(255))), 255);
	EXPECT_EQ(uint64_t(Variant(UINT64_MAX)), UINT64_MAX);
	EXPECT_EQ(double(Variant(0.1f)), double(0.1f));
	EXPECT_EQ(text_of(Variant(static_cast<const char *>(nullptr))), "");
	EXPECT_EQ(text_of(Variant("caf\xE9")), "caf\xC3\xA9");

	const Array planes = Variant(Vector<Plane>{Plane(1, 0, 0, 1), Plane(0, 1, 0, 2)});
	ASSERT_EQ(planes.size(), 2);
	EXPECT_EQ(planes[1].get_type(), Variant::PLANE);
	EXPECT_EQ(Plane(planes[1]), Plane(0, 1, 0, 2));
}

TEST(Variant, SharedPayloadTypes) {
	for (int type = 0; type < Variant::VARIANT_MAX; type++) {
		const bool shares = type == Variant::OBJECT || type >= Variant::DICTIONARY;
		EXPECT_EQ(Variant::type_shares_payload(Variant::Type(type)), shares) << type;
	}
	EXPECT_TRUE(Variant(Array()).shares_payload());
	EXPECT_FALSE(Variant("text").shares_payload());
}

TEST(Variant, ZeroValuesAndTruth) {
	struct Case {
		const char *label;
		Variant value;
		bool zero;
	};
	const Case cases[] = {
			{"nil", Variant(), true},
			{"false", Variant(false), true},
			{"0", Variant(0), true},
			{"7", Variant(7), false},
			{"-0.0", Variant(-0.0), true},
			{"nan", Variant(NAN_VALUE), false},
			{"empty text", Variant(String()), true},
			{"text", Variant("a"), false},
			{"zero vector2", Variant(Vector2()), true},
			{"nan vector2", Variant(Vector2(0, float(NAN_VALUE))), false},
			{"vector4i", Variant(Vector4i(0, 0, 0, 1)), false},
			{"zero plane", Variant(Plane()), true},
			{"quaternion identity", Variant(Quaternion()), true},
			{"zero quaternion", Variant(Quaternion(0, 0, 0, 0)), false},
			{"opaque black", Variant(Color(0, 0, 0, 1)), true},
			{"transparent black", Variant(Color(0, 0, 0, 0)), false},
			{"transform2d identity", Variant(Transform2D()), true},
			{"zero aabb", Variant(AABB()), true},
			{"basis identity", Variant(Basis()), true},
			{"scaled basis", Variant(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2)), false},
			{"transform3d identity", Variant(Transform3D()), true},
			{"projection identity", Variant(Projection()), true},
			{"empty name", Variant(StringName()), true},
			{"empty path", Variant(NodePath()), true},
			{"null rid", Variant(RID()), true},
			{"rid", Variant(RID::from_uint64(1)), false},
			{"null object", Variant(static_cast<const Object *>(nullptr)), true},
			{"null callable", Variant(Callable()), true},
			{"callable", Variant(Callable(ObjectID(5), StringName("m"))), false},
			{"null signal", Variant(Signal()), true},
			{"named signal", Variant(Signal(ObjectID(), StringName("s"))), false},
			{"empty dictionary", Variant(Dictionary()), true},
			{"array", Variant(Array{Variant()}), false},
			{"empty bytes", Variant(PackedByteArray()), true},
			{"vectors", Variant(PackedVector3Array{Vector3()}), false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(c.value.is_zero(), c.zero);
		EXPECT_EQ(bool(c.value), !c.zero);
	}
}

TEST(Variant, ResetToZeroKeepsTheType) {
	for (Variant value : one_of_each_type()) {
		const Variant::Type type = value.get_type();
		value.reset_to_zero();
		EXPECT_EQ(value.get_type(), type) << Variant::get_type_name(type).utf8().get_data();
		EXPECT_TRUE(value.is_zero()) << Variant::get_type_name(type).utf8().get_data();
	}
	Variant color(Color(1, 1, 1, 0));
	color.reset_to_zero();
	EXPECT_EQ(Color(color), Color(0, 0, 0, 1));

	Array shared{Variant(1)};
	Variant array(shared);
	array.reset_to_zero();
	EXPECT_TRUE(Array(array).is_empty());
	EXPECT_EQ(shared.size(), 1);
}

TEST(Variant, CopyAssignAndMove) {
	Variant text("abc");
	Variant copy(text);
	EXPECT_EQ(text_of(copy), "abc");

	copy = Variant(5);
	EXPECT_EQ(copy.get_type(), Variant::INT);
	copy = text;
	EXPECT_EQ(copy.get_type(), Variant::STRING);
	const Variant &same = copy; // self-assignment, through an alias the compiler does not flag
	copy = same;
	EXPECT_EQ(text_of(copy), "abc");

	Variant moved(std::move(copy));
	EXPECT_EQ(copy.get_type(), Variant::NIL);
	EXPECT_EQ(text_of(moved), "abc");
	Variant target(StringName("x"));
	target = std::move(moved);
	EXPECT_EQ(moved.get_type(), Variant::NIL);
	EXPECT_EQ(text_of(target), "abc");
	target.clear();
	EXPECT_EQ(target.get_type(), Variant::NIL);
}

TEST(Variant, EveryTypeCopiesAndAssignsItsValue) {
	const std::vector<Variant> values = one_of_each_type();
	for (const Variant &value : values) {
		SCOPED_TRACE(Variant::get_type_name(value.get_type()).utf8().get_data());
		const Variant copy(value);
		EXPECT_TRUE(copy.hash_compare(value));
		Variant assigned(1.5);
		assigned = value;
		EXPECT_TRUE(assigned.hash_compare(value));
		Variant same_type(value);
		same_type = value;
		EXPECT_TRUE(same_type.hash_compare(value));
	}
}

TEST(Variant, ContainersAndPackedArraysShareTheirData) {
	const Variant original(PackedInt32Array{1, 2});
	Variant assigned(PackedInt32Array{});
	assigned = original;
	EXPECT_EQ(PackedInt32Array(assigned).ptr(), PackedInt32Array(original).ptr());

	Array array;
	Variant first(array);
	Variant second;
	second = first;
	Array(second).push_back(Variant(1));
	EXPECT_EQ(Array(first).size(), 1);
	EXPECT_EQ(array.size(), 1);

	const int64_t blocks = Memory::get_blocks_in_use();
	Variant another(original);
	another = original;
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

struct PoolCase {
	const char *label;
	Variant value;
	uint32_t (*available)();
};

uint32_t small_available() {
	return VariantPools::get_bucket_small().get_allocs_available();
}
uint32_t medium_available() {
	return VariantPools::get_bucket_medium().get_allocs_available();
}
uint32_t large_available() {
	return VariantPools::get_bucket_large().get_allocs_available();
}

TEST(Variant, BoxedValuesOwnOnePoolBlockEach) {
	const PoolCase cases[] = {
			{"transform2d", Variant(Transform2D(1, 2, 3, 4, 5, 6)), small_available},
			{"aabb", Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), small_available},
			{"basis", Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)), medium_available},
			{"transform3d", Variant(Transform3D(Basis(), Vector3(1, 2, 3))), medium_available},
			{"projection", Variant(Projection()), large_available},
	};
	for (const PoolCase &c : cases) {
		SCOPED_TRACE(c.label);
		const uint32_t available = c.available();
		{
			Variant copy(c.value);
			EXPECT_EQ(c.available(), available - 1);
			Variant same_type(c.value);
			same_type = copy;
			EXPECT_EQ(c.available(), available - 2);
			Variant other(1);
			other = copy;
			EXPECT_EQ(c.available(), available - 3);
			other = Variant(1);
			EXPECT_EQ(c.available(), available - 2);
			other = std::move(copy);
			EXPECT_EQ(c.available(), available - 2);
		}
		EXPECT_EQ(c.available(), available);
	}
}

TEST(Variant, ReleasesEverythingItHeld) {
	const auto hold_and_release = [] {
		const std::vector<Variant> values = one_of_each_type();
		Variant copy;
		for (const Variant &value : values) {
			copy = value;
			Variant other(value);
			other = Variant(1);
			other.reference(value);
			other.reset_to_zero();
		}
	};
	// The first run may fill pools that live until shutdown (pages, the name table).
	hold_and_release();
	const int64_t blocks = Memory::get_blocks_in_use();
	hold_and_release();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

// Assigning a value that lives inside a container only the target keeps alive:
// the value is copied before the target releases the container.
TEST(Variant, AssignsAnElementOfTheContainerItReplaces) {
	const Variant elements[] = {Variant("element text"), Variant(Transform3D(Basis(), Vector3(1, 2, 3))),
								Variant(PackedInt32Array{4, 5})};
	const int64_t blocks = Memory::get_blocks_in_use();
	for (const Variant &element : elements) {
		SCOPED_TRACE(Variant::get_type_name(element.get_type()).utf8().get_data());
		Variant holder(Array{element});
		const Variant *inside = nullptr;
		{
			const Array view = holder;
			inside = &view[0];
		}
		holder = *inside;
		EXPECT_TRUE(holder.hash_compare(element));

		Variant mover(Array{element});
		Variant *movable = nullptr;
		{
			Array view = mover;
			movable = &view[0];
		}
		mover = std::move(*movable);
		EXPECT_TRUE(mover.hash_compare(element));
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

// A container assigned from a container inside it: the record it replaces holds
// the source, so the source must be taken before that record is released.
TEST(Variant, AssignsAContainerHeldByTheContainerItReplaces) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		Dictionary inner;
		inner["k"] = 1;
		Dictionary outer;
		outer["inner"] = inner;
		Variant holder(outer);
		outer = Dictionary();
		const Variant *inside = nullptr;
		{
			const Dictionary view = holder;
			inside = view.getptr("inner");
		}
		holder = *inside;
		EXPECT_TRUE(holder.hash_compare(inner));

		Variant array_holder(Array{Variant(Array{1, 2})});
		const Variant *element = nullptr;
		{
			const Array view = array_holder;
			element = &view[0];
		}
		array_holder = *element;
		EXPECT_TRUE(array_holder.hash_compare(Array{1, 2}));
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

// The storage table decides which types own something to release; the quick
// check the inline destructor makes must agree with it for every type.
TEST(Variant, ReleaseFlagsFollowTheStorageTable) {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		const Variant::Type type = Variant::Type(i);
		const VariantStorage::Kind kind = VariantStorage::kind_of_type(type);
		const bool owns = kind != VariantStorage::NONE && kind != VariantStorage::PLAIN;
		EXPECT_EQ(Variant::needs_deinit(type), owns) << Variant::get_type_name(type).utf8().get_data();
	}
	EXPECT_EQ(VariantStorage::kind_of_type(Variant::BASIS), VariantStorage::BOXED);
	EXPECT_EQ(VariantStorage::kind_of_type(Variant::PACKED_BYTE_ARRAY), VariantStorage::PACKED);
	EXPECT_EQ(VariantStorage::kind_of_type(Variant::STRING), VariantStorage::INLINE);
	EXPECT_EQ(VariantStorage::kind_of_type(Variant::VECTOR3), VariantStorage::PLAIN);
}

TEST(Variant, HoldsReferenceCountedObjectsAlive) {
	bool destroyed = false;
	TestRefCounted *object = memnew(TestRefCounted(&destroyed));
	{
		Variant first(object);
		EXPECT_EQ(object->get_reference_count(), 1);
		Variant second(first);
		EXPECT_EQ(object->get_reference_count(), 2);
		Variant moved(std::move(second));
		EXPECT_EQ(object->get_reference_count(), 2);
		first = Variant(1);
		EXPECT_EQ(object->get_reference_count(), 1);
		EXPECT_EQ(moved.get_validated_object(), object);
		EXPECT_FALSE(destroyed);
	}
	EXPECT_TRUE(destroyed);
}

TEST(Variant, ValidatesObjectsThatAreNotReferenceCounted) {
	Object *object = memnew(Object);
	const Variant held(object);
	bool freed = true;
	EXPECT_EQ(held.get_validated_object_with_freed_flag(freed), object);
	EXPECT_FALSE(freed);
	EXPECT_FALSE(held.is_zero());

	memdelete(object);
	EXPECT_EQ(held.get_validated_object(), nullptr);
	EXPECT_EQ(held.get_validated_object_with_freed_flag(freed), nullptr);
	EXPECT_TRUE(freed);
	EXPECT_TRUE(held.is_zero());
	EXPECT_EQ(static_cast<Object *>(held), object);

	const Variant null_object(static_cast<const Object *>(nullptr));
	EXPECT_EQ(null_object.get_validated_object_with_freed_flag(freed), nullptr);
	EXPECT_FALSE(freed);
	EXPECT_EQ(Variant(5).get_validated_object_with_freed_flag(freed), nullptr);
	EXPECT_FALSE(freed);
	EXPECT_EQ(static_cast<Object *>(Variant(5)), nullptr);
}

TEST(Variant, FormatsMessages) {
	EXPECT_EQ(vformat("%s=%d", String("a"), 5), String("a=5"));
	EXPECT_EQ(vformat("%d.%d.%d", uint8_t(1), uint8_t(2), uint8_t(3)), String("1.2.3"));
	EXPECT_EQ(vformat("%s and %s", StringName("name"), NodePath(String("/p"))), String("name and /p"));
	EXPECT_EQ(vformat("%04d|%.2f", -44, 3.14159), String("-044|3.14"));
	EXPECT_EQ(vformat("%s", Vector2(1, 2)), String("(1.0, 2.0)"));
	EXPECT_EQ(vformat("no arguments"), String("no arguments"));
}

TEST(Variant, FormattingErrorIsReportedOnce) {
	ErrorCapture capture;
	EXPECT_TRUE(vformat("%d items", String("x")).is_empty());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"error\" is true. Returning: String()");
	EXPECT_EQ(errors[0].message, "Formatting error in string \"%d items\": a number is required.");
	EXPECT_EQ(errors[0].function, "vformat");
}

} // namespace test_variant_local
