#include "core/math/aabb.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/extension/zvextension_interface_test.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <functional>
#include <gmock/gmock.h>
#include <set>

namespace test_zvextension_interface_variant_ptr_local {

using testing::ElementsAre;
using testing::HasSubstr;

using TypeConversion = void (*)(void *, void *);
using ConversionSelector = TypeConversion (*)(uint32_t);
using InternalGetter = void *(*)(void *);
using InternalGetterSelector = InternalGetter (*)(uint32_t);
using Destructor = void (*)(void *);
using VariantSlot = ZVExtensionResultSlot<Variant>;

class ZVExtensionInterfaceVariantPtr : public ZVExtensionInterfaceTest {};

// Where the raw value of a type sits inside a Variant.
enum class Storage {
	IN_PLACE,
	POOLED,
	OBJECT,
	PACKED
};

struct ConversionCase {
	Variant value;
	size_t raw_size;
	Storage storage;
};

// Raw memory a library would keep a native value in.
struct alignas(16) RawValue {
	unsigned char bytes[64];
};

TEST_F(ZVExtensionInterfaceVariantPtr, ConversionsRoundTripAndInternalPointersFindTheRawValue) {
	const ConversionSelector from = fetch<ConversionSelector>("get_variant_from_type_constructor");
	const ConversionSelector to = fetch<ConversionSelector>("get_variant_to_type_constructor");
	const InternalGetterSelector internal = fetch<InternalGetterSelector>("variant_get_ptr_internal_getter");
	const auto destructor = fetch<Destructor (*)(uint32_t)>("variant_get_ptr_destructor");
	Object *object = memnew(Object);
	Array array;
	array.push_back(1);
	PackedInt32Array numbers;
	numbers.push_back(5);
	const ConversionCase cases[] = {
			{true, 1, Storage::IN_PLACE},
			{int64_t(-7), 8, Storage::IN_PLACE},
			{2.5, 8, Storage::IN_PLACE},
			{String("text"), 8, Storage::IN_PLACE},
			{Vector3(1, 2, 3), 12, Storage::IN_PLACE},
			{Transform2D(), 24, Storage::POOLED},
			{AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), 24, Storage::POOLED},
			{Projection(), 64, Storage::POOLED},
			{Color(0.5, 0.25, 1, 1), 16, Storage::IN_PLACE},
			{StringName("name"), 8, Storage::IN_PLACE},
			{NodePath("a/b"), 8, Storage::IN_PLACE},
			{array, 8, Storage::IN_PLACE},
			{numbers, 8, Storage::PACKED},
			{object, 8, Storage::OBJECT},
	};
	for (const ConversionCase &c : cases) {
		const uint32_t type = c.value.get_type();
		SCOPED_TRACE(Variant::get_type_name(c.value.get_type()).utf8().get_data());
		RawValue raw;
		to(type)(&raw, const_cast<Variant *>(&c.value));
		VariantSlot back;
		from(type)(back.memory(), &raw);
		EXPECT_TRUE(same_value(back.value(), c.value));

		Variant inspected = c.value;
		unsigned char *base = reinterpret_cast<unsigned char *>(&inspected);
		void *inside = internal(type)(&inspected);
		EXPECT_EQ(memcmp(inside, &raw, c.raw_size), 0);
		switch (c.storage) {
			case Storage::IN_PLACE:
				EXPECT_EQ(inside, base + 8);
				break;
			case Storage::POOLED:
				EXPECT_EQ(inside, *reinterpret_cast<void **>(base + 8));
				break;
			case Storage::OBJECT:
				EXPECT_EQ(inside, base + 16);
				break;
			case Storage::PACKED:
				EXPECT_EQ(inside, *reinterpret_cast<unsigned char **>(base + 8) + 16);
				break;
		}
		if (destructor(type)) {
			destructor(type)(&raw);
		}
	}
	memdelete(object);
}

// The to-functions follow the Variant's conversion rules.
TEST_F(ZVExtensionInterfaceVariantPtr, ToFunctionsConvertByTheVariantRules) {
	const ConversionSelector from = fetch<ConversionSelector>("get_variant_from_type_constructor");
	const ConversionSelector to = fetch<ConversionSelector>("get_variant_to_type_constructor");
	const auto destructor = fetch<Destructor (*)(uint32_t)>("variant_get_ptr_destructor");
	struct RuleCase {
		Variant::Type type;
		Variant source;
		Variant expected;
	} cases[] = {
			{Variant::INT, 2.9, 2},
			{Variant::INT, -2.9, -2},
			{Variant::INT, String("42"), 42},
			{Variant::INT, Array(), 0},
			{Variant::BOOL, 0, false},
			{Variant::BOOL, String("x"), true},
			{Variant::FLOAT, true, 1.0},
			{Variant::STRING, 12, String("12")},
			{Variant::STRING_NAME, String("n"), StringName("n")},
			{Variant::VECTOR2, 3, Vector2()},
			{Variant::TRANSFORM2D, 3, Transform2D()},
			{Variant::OBJECT, 3, static_cast<Object *>(nullptr)},
	};
	for (RuleCase &c : cases) {
		SCOPED_TRACE(c.source.stringify().utf8().get_data());
		RawValue raw;
		to(c.type)(&raw, &c.source);
		VariantSlot back;
		from(c.type)(back.memory(), &raw);
		EXPECT_TRUE(same_value(back.value(), c.expected)) << back.value().stringify().utf8().get_data();
		if (destructor(c.type)) {
			destructor(c.type)(&raw);
		}
	}
}

TEST_F(ZVExtensionInterfaceVariantPtr, EveryTypeButNilHasItsOwnConversions) {
	const ConversionSelector from = fetch<ConversionSelector>("get_variant_from_type_constructor");
	const ConversionSelector to = fetch<ConversionSelector>("get_variant_to_type_constructor");
	const InternalGetterSelector internal = fetch<InternalGetterSelector>("variant_get_ptr_internal_getter");
	std::set<void *> seen;
	for (uint32_t type = 1; type < Variant::VARIANT_MAX; type++) {
		EXPECT_TRUE(seen.insert(reinterpret_cast<void *>(from(type))).second) << type;
		EXPECT_TRUE(seen.insert(reinterpret_cast<void *>(to(type))).second) << type;
		EXPECT_TRUE(seen.insert(reinterpret_cast<void *>(internal(type))).second) << type;
	}
	EXPECT_EQ(seen.count(nullptr), 0u);
	ErrorCapture capture;
	for (const uint32_t type : {0u, 39u, 1000u}) {
		EXPECT_EQ(from(type), nullptr);
		EXPECT_EQ(to(type), nullptr);
		EXPECT_EQ(internal(type), nullptr);
	}
	const std::string conversion = "Getting Variant conversion function with invalid type";
	const std::string getter = "Getting Variant get internal pointer function with invalid type.";
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre(conversion, conversion, getter, conversion, conversion, getter,
														conversion, conversion, getter));
	EXPECT_EQ(capture.get_errors()[0].function, "zvextension_get_variant_from_type_constructor");
	EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed. Returning: nullptr");
}

TEST_F(ZVExtensionInterfaceVariantPtr, AFreedObjectConvertsToItsStalePointer) {
	const ConversionSelector from = fetch<ConversionSelector>("get_variant_from_type_constructor");
	const ConversionSelector to = fetch<ConversionSelector>("get_variant_to_type_constructor");
	Object *object = memnew(Object);
	VariantSlot held;
	from(Variant::OBJECT)(held.memory(), &object);
	memdelete(object);
	Object *stale = nullptr;
	to(Variant::OBJECT)(&stale, held.memory());
	EXPECT_EQ(stale, object);
}

TEST_F(ZVExtensionInterfaceVariantPtr, OperatorEvaluatorsWorkOnRawValues) {
	const auto select =
			fetch<Variant::PtrOperatorFunc (*)(int32_t, uint32_t, uint32_t)>("variant_get_ptr_operator_evaluator");
	const Variant::PtrOperatorFunc add = select(Variant::OP_ADD, Variant::INT, Variant::INT);
	ASSERT_NE(add, nullptr);
	const int64_t left = 2;
	const int64_t right = 40;
	int64_t sum = 0;
	add(&left, &right, &sum);
	EXPECT_EQ(sum, 42);
	EXPECT_EQ(select(Variant::OP_ADD, Variant::INT, Variant::ARRAY), nullptr);
	struct RangeCase {
		int32_t op;
		uint32_t left;
		uint32_t right;
		const char *named;
	} cases[] = {
			{Variant::OP_MAX, Variant::INT, Variant::INT, "p_operator"},
			{-1, Variant::INT, Variant::INT, "p_operator"},
			{Variant::OP_ADD, Variant::VARIANT_MAX, Variant::INT, "p_type_a"},
			{Variant::OP_ADD, Variant::INT, 77, "p_type_b"},
	};
	for (const RangeCase &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(select(c.op, c.left, c.right), nullptr) << c.named;
		ASSERT_EQ(capture.get_errors().size(), 1u) << c.named;
		EXPECT_THAT(capture.get_errors()[0].error, HasSubstr(c.named));
	}
}

TEST_F(ZVExtensionInterfaceVariantPtr, UtilityFunctionsAreBoundByHash) {
	const auto select =
			fetch<Variant::PTRUtilityFunction (*)(const void *, ZVExtensionInt)>("variant_get_ptr_utility_function");
	const StringName absi = "absi";
	const uint32_t hash = Variant::get_utility_function_hash(absi);
	const Variant::PTRUtilityFunction call = select(&absi, hash);
	ASSERT_NE(call, nullptr);
	const int64_t argument = -4;
	const void *arguments[] = {&argument};
	int64_t result = 0;
	call(&result, arguments, 1);
	EXPECT_EQ(result, 4);

	ErrorCapture capture;
	EXPECT_EQ(select(&absi, ZVExtensionInt(hash) + (ZVExtensionInt(1) << 32)), nullptr);
	EXPECT_EQ(select(&absi, ZVExtensionInt(hash ^ 1)), nullptr);
	EXPECT_LE(capture.get_errors().size(), 1u) << "a mismatch is reported once per process";
}

TEST_F(ZVExtensionInterfaceVariantPtr, ConstructorsAndDestructorsBuildRawValues) {
	const auto constructor = fetch<Variant::PTRConstructor (*)(uint32_t, int32_t)>("variant_get_ptr_constructor");
	const auto destructor = fetch<Destructor (*)(uint32_t)>("variant_get_ptr_destructor");
	const auto construct =
			fetch<void (*)(uint32_t, void *, const void *const *, ZVExtensionInt, ZVExtensionCallError *)>(
					"variant_construct");

	const Variant::PTRConstructor make_string = constructor(Variant::STRING, 0);
	ASSERT_NE(make_string, nullptr);
	ZVExtensionResultSlot<String> text;
	make_string(text.memory(), nullptr);
	EXPECT_TRUE(text.value().is_empty());

	alignas(String) unsigned char raw_text[sizeof(String)];
	memnew_placement(raw_text, String("a text long enough to own a buffer"));
	ASSERT_NE(destructor(Variant::STRING), nullptr);
	destructor(Variant::STRING)(raw_text);
	EXPECT_EQ(destructor(Variant::INT), nullptr) << "a plain integer needs no clean-up";

	struct RangeCase {
		const char *what;
		std::function<bool()> refused;
		const char *named;
	} cases[] = {
			{"constructor index", [&] { return constructor(Variant::VECTOR2, 99) == nullptr; }, "p_constructor = 99"},
			{"negative constructor", [&] { return constructor(Variant::VECTOR2, -1) == nullptr; },
			 "p_constructor = -1"},
			{"constructor type", [&] { return constructor(45, 0) == nullptr; }, "p_type = 45"},
			{"destructor type", [&] { return destructor(45) == nullptr; }, "p_type = 45"},
	};
	for (const RangeCase &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(c.refused()) << c.what;
		ASSERT_EQ(capture.get_errors().size(), 1u) << c.what;
		EXPECT_THAT(capture.get_errors()[0].error, HasSubstr(c.named));
	}

	const Variant x = 1.0;
	const Variant y = 2.0;
	const Variant word = String("word");
	const Variant *numbers[] = {&x, &y};
	const Variant *words[] = {&word, &word};
	VariantSlot vector;
	ZVExtensionCallError error = {9, 9, 9};
	construct(Variant::VECTOR2, vector.memory(), reinterpret_cast<const void *const *>(numbers), 2, &error);
	EXPECT_EQ(error.error, 0u);
	EXPECT_TRUE(same_value(vector.value(), Vector2(1, 2)));
	VariantSlot refused;
	construct(Variant::VECTOR2, refused.memory(), reinterpret_cast<const void *const *>(words), 2, &error);
	EXPECT_EQ(error.error, 1u);
	EXPECT_EQ(refused.value().get_type(), Variant::NIL);
}

TEST_F(ZVExtensionInterfaceVariantPtr, MemberAccessorsWorkOnRawValues) {
	const auto setter = fetch<Variant::PTRSetter (*)(uint32_t, const void *)>("variant_get_ptr_setter");
	const auto getter = fetch<Variant::PTRGetter (*)(uint32_t, const void *)>("variant_get_ptr_getter");
	const StringName x = "x";
	const StringName y = "y";
	const StringName nope = "nope";
	Vector2 vector(1, 2);
	const double five = 5;
	setter(Variant::VECTOR2, &x)(&vector, &five);
	double read = 0;
	getter(Variant::VECTOR2, &y)(&vector, &read);
	EXPECT_EQ(vector, Vector2(5, 2));
	EXPECT_EQ(read, 2.0);
	EXPECT_EQ(setter(Variant::VECTOR2, &nope), nullptr);
	EXPECT_EQ(getter(Variant::INT, &x), nullptr);

	const auto constant = fetch<void (*)(uint32_t, const void *, void *)>("variant_get_constant_value");
	const StringName up = "UP";
	VariantSlot value;
	constant(Variant::VECTOR3, &up, value.memory());
	EXPECT_TRUE(same_value(value.value(), Vector3(0, 1, 0)));
}

TEST_F(ZVExtensionInterfaceVariantPtr, IndexedAndKeyedAccessorsWorkOnRawValues) {
	const auto indexed_getter = fetch<Variant::PTRIndexedGetter (*)(uint32_t)>("variant_get_ptr_indexed_getter");
	const auto indexed_setter = fetch<Variant::PTRIndexedSetter (*)(uint32_t)>("variant_get_ptr_indexed_setter");
	const auto keyed_setter = fetch<Variant::PTRKeyedSetter (*)(uint32_t)>("variant_get_ptr_keyed_setter");
	const auto keyed_getter = fetch<Variant::PTRKeyedGetter (*)(uint32_t)>("variant_get_ptr_keyed_getter");
	const auto keyed_checker = fetch<Variant::PTRKeyedChecker (*)(uint32_t)>("variant_get_ptr_keyed_checker");

	PackedInt32Array numbers;
	numbers.push_back(4);
	numbers.push_back(6);
	int64_t element = 0;
	indexed_getter(Variant::PACKED_INT32_ARRAY)(&numbers, 1, &element);
	EXPECT_EQ(element, 6);
	const int64_t nine = 9;
	indexed_setter(Variant::PACKED_INT32_ARRAY)(&numbers, 0, &nine);
	EXPECT_EQ(numbers[0], 9);
	EXPECT_EQ(indexed_getter(Variant::INT), nullptr);

	Dictionary entries;
	const Variant key = String("k");
	const Variant value = 3;
	keyed_setter(Variant::DICTIONARY)(&entries, &key, &value);
	VariantSlot read;
	memnew_placement(read.memory(), Variant);
	keyed_getter(Variant::DICTIONARY)(&entries, &key, &read.value());
	EXPECT_TRUE(same_value(read.value(), 3));
	EXPECT_EQ(keyed_checker(Variant::DICTIONARY)(&entries, &key), 1u);
	EXPECT_EQ(keyed_getter(Variant::INT), nullptr);

	ErrorCapture capture;
	EXPECT_EQ(indexed_getter(45), nullptr);
	EXPECT_EQ(keyed_checker(45), nullptr);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_THAT(capture.get_errors()[0].error, HasSubstr("Variant::VARIANT_MAX"));
	EXPECT_THAT(capture.get_errors()[1].error, HasSubstr("(VARIANT_MAX = 39)"));
}

} // namespace test_zvextension_interface_variant_ptr_local
