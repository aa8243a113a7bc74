#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/extension/zvextension_interface_test.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <cmath>
#include <gmock/gmock.h>

namespace test_zvextension_interface_variant_local {

using testing::ElementsAre;
using testing::HasSubstr;

using NewCopy = void (*)(void *, const void *);
using Destroy = void (*)(void *);
using Call = void (*)(void *, const void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *);
using CallStatic = void (*)(uint32_t, const void *, const void *const *, ZVExtensionInt, void *,
							ZVExtensionCallError *);
using Evaluate = void (*)(int32_t, const void *, const void *, void *, ZVExtensionBool *);
using Set = void (*)(void *, const void *, const void *, ZVExtensionBool *);
using SetIndexed = void (*)(void *, ZVExtensionInt, const void *, ZVExtensionBool *, ZVExtensionBool *);
using Get = void (*)(const void *, const void *, void *, ZVExtensionBool *);
using GetIndexed = void (*)(const void *, ZVExtensionInt, void *, ZVExtensionBool *, ZVExtensionBool *);
using IterStep = ZVExtensionBool (*)(const void *, void *, ZVExtensionBool *);
using IterGet = void (*)(const void *, void *, void *, ZVExtensionBool *);

using VariantSlot = ZVExtensionResultSlot<Variant>;

class ZVExtensionInterfaceVariant : public ZVExtensionInterfaceTest {};

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

TEST_F(ZVExtensionInterfaceVariant, LifeFunctionsConstructIntoRawMemory) {
	Array shared;
	shared.push_back(1);
	const Variant source = shared;
	{
		VariantSlot copy;
		fetch<NewCopy>("variant_new_copy")(copy.memory(), &source);
		Array through_copy = copy.value();
		through_copy.push_back(2);
		EXPECT_EQ(shared.size(), 2) << "a copy shares a reference-counted payload";
	}
	VariantSlot nil;
	fetch<Destroy>("variant_new_nil")(nil.memory());
	const unsigned char zeros[sizeof(Variant)] = {};
	EXPECT_EQ(memcmp(nil.memory(), zeros, sizeof(Variant)), 0);

	Ref<RefCounted> counted;
	counted.instantiate();
	const Variant holder = counted.ptr();
	alignas(Variant) unsigned char raw[sizeof(Variant)];
	fetch<NewCopy>("variant_new_copy")(raw, &holder);
	EXPECT_EQ(counted->get_reference_count(), 3);
	fetch<Destroy>("variant_destroy")(raw);
	EXPECT_EQ(counted->get_reference_count(), 2) << "destroying the copy releases its reference";
}

struct CallCase {
	Variant self;
	const char *method;
	std::vector<Variant> arguments;
	uint32_t error;
	Variant result;
};

TEST_F(ZVExtensionInterfaceVariant, CallsReportThroughTheCallErrorRecord) {
	const Call call = fetch<Call>("variant_call");
	const CallCase cases[] = {
			{String("hello"), "length", {}, 0, 5},
			{String("hello"), "substr", {1, 2}, 0, String("el")},
			{String("hello"), "no_such_method", {}, 1, Variant()},
			{String("hello"), "substr", {}, 4, Variant()},
			{Variant(static_cast<Object *>(nullptr)), "get_class", {}, 5, Variant()},
	};
	for (const CallCase &c : cases) {
		std::vector<const Variant *> arguments;
		for (const Variant &argument : c.arguments) {
			arguments.push_back(&argument);
		}
		Variant self = c.self;
		const StringName method = c.method;
		VariantSlot result;
		ZVExtensionCallError error = {99, 99, 99};
		call(&self, &method, reinterpret_cast<const void *const *>(arguments.data()), ZVExtensionInt(arguments.size()),
			 result.memory(), &error);
		EXPECT_EQ(error.error, c.error) << c.method;
		EXPECT_TRUE(same_value(result.value(), c.result)) << c.method;
	}
	Variant text = String("abc");
	const StringName length = "length";
	VariantSlot result;
	call(&text, &length, nullptr, 0, result.memory(), nullptr);
	EXPECT_TRUE(same_value(result.value(), 3)) << "the call-error record is optional";
}

TEST_F(ZVExtensionInterfaceVariant, StaticCallsNeedAStaticMethod) {
	const CallStatic call_static = fetch<CallStatic>("variant_call_static");
	struct StaticCase {
		uint32_t type;
		const char *method;
		uint32_t error;
		Variant result;
	} cases[] = {
			{Variant::STRING, "chr", 0, String("A")},
			{Variant::STRING, "length", 5, Variant()},
			{Variant::STRING, "no_such_method", 1, Variant()},
	};
	const Variant code = 65;
	const Variant *arguments[] = {&code};
	for (const StaticCase &c : cases) {
		const StringName method = c.method;
		VariantSlot result;
		ZVExtensionCallError error = {};
		call_static(c.type, &method, reinterpret_cast<const void *const *>(arguments), 1, result.memory(), &error);
		EXPECT_EQ(error.error, c.error) << c.method;
		EXPECT_TRUE(same_value(result.value(), c.result)) << c.method;
	}
}

TEST_F(ZVExtensionInterfaceVariant, EvaluateUsesTheOperatorTable) {
	const Evaluate evaluate = fetch<Evaluate>("variant_evaluate");
	struct EvaluateCase {
		int32_t op;
		Variant left;
		Variant right;
		bool valid;
		Variant result;
	} cases[] = {
			{Variant::OP_ADD, 2, 3, true, 5},
			{Variant::OP_MULTIPLY, String("ab"), 2, false, Variant()},
			{Variant::OP_LESS, 1.5, 2, true, true},
			{Variant::OP_IN, 2, array_of({1, 2}), true, true},
	};
	ErrorCapture capture;
	for (const EvaluateCase &c : cases) {
		VariantSlot result;
		ZVExtensionBool valid = 7;
		evaluate(c.op, &c.left, &c.right, result.memory(), &valid);
		EXPECT_EQ(valid, c.valid) << c.op;
		EXPECT_TRUE(same_value(result.value(), c.result)) << c.op;
	}
	capture.clear();
	VariantSlot result;
	ZVExtensionBool valid = 7;
	evaluate(Variant::OP_MAX, &cases[0].left, &cases[0].right, result.memory(), &valid);
	EXPECT_EQ(valid, 0);
	EXPECT_EQ(result.value().get_type(), Variant::NIL);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_THAT(capture.get_errors()[0].error, HasSubstr("Variant::OP_MAX"));
}

// Each access form on a value that supports it and on one that does not.
TEST_F(ZVExtensionInterfaceVariant, MembersAreSetAndReadByEveryKeyForm) {
	const Get get = fetch<Get>("variant_get");
	const Get get_named = fetch<Get>("variant_get_named");
	const Get get_keyed = fetch<Get>("variant_get_keyed");
	const Set set = fetch<Set>("variant_set");
	const Set set_named = fetch<Set>("variant_set_named");
	const Set set_keyed = fetch<Set>("variant_set_keyed");
	const StringName x = "x";
	const StringName nope = "nope";
	const Variant key_x = String("x");
	const Variant key_a = String("a");
	const Variant seven = 7.0;
	const Variant one = 1;
	struct AccessCase {
		const char *name;
		Set setter;
		Get getter;
		Variant self;
		const void *key;
		bool valid;
		Variant read_back;
	} cases[] = {
			{"named member", set_named, get_named, Vector2(1, 2), &x, true, 7.0},
			{"named missing", set_named, get_named, Vector2(1, 2), &nope, false, Variant()},
			{"by Variant key", set, get, Vector2(1, 2), &key_x, true, 7.0},
			{"keyed entry", set_keyed, get_keyed, Dictionary(), &key_a, true, 7.0},
			{"keyed on an int", set_keyed, get_keyed, 3, &key_a, false, Variant()},
			{"by key on an int", set, get, one, &key_x, false, Variant()},
	};
	for (AccessCase &c : cases) {
		ZVExtensionBool valid = 9;
		c.setter(&c.self, c.key, &seven, &valid);
		EXPECT_EQ(valid, c.valid) << c.name;
		VariantSlot read;
		valid = 9;
		c.getter(&c.self, c.key, read.memory(), &valid);
		EXPECT_EQ(valid, c.valid) << c.name;
		EXPECT_TRUE(same_value(read.value(), c.read_back))
				<< c.name << ": " << read.value().stringify().utf8().get_data();
	}
}

TEST_F(ZVExtensionInterfaceVariant, IndexedAccessReportsOutOfBounds) {
	const SetIndexed set_indexed = fetch<SetIndexed>("variant_set_indexed");
	const GetIndexed get_indexed = fetch<GetIndexed>("variant_get_indexed");
	struct IndexedCase {
		Variant self;
		ZVExtensionInt index;
		bool valid;
		bool oob;
		Variant read;
	} cases[] = {
			{array_of({1, 2, 3}), 1, true, false, 2},		  {array_of({1, 2, 3}), -1, true, false, 3},
			{array_of({1, 2, 3}), 5, false, true, Variant()}, {Vector3(1, 2, 3), 2, true, false, 3.0},
			{Vector3(1, 2, 3), 3, false, true, Variant()},	  {4, 0, false, false, Variant()},
	};
	for (IndexedCase &c : cases) {
		VariantSlot read;
		ZVExtensionBool valid = 9;
		ZVExtensionBool oob = 9;
		get_indexed(&c.self, c.index, read.memory(), &valid, &oob);
		EXPECT_EQ(valid, c.valid) << c.self.stringify().utf8().get_data() << "[" << c.index << "]";
		EXPECT_EQ(oob, c.oob) << c.self.stringify().utf8().get_data() << "[" << c.index << "]";
		EXPECT_TRUE(same_value(read.value(), c.read)) << c.self.stringify().utf8().get_data();
	}
	Variant array = array_of({1, 2});
	const Variant value = 9;
	ZVExtensionBool valid = 0;
	ZVExtensionBool oob = 1;
	set_indexed(&array, 0, &value, &valid, &oob);
	EXPECT_TRUE(valid && !oob);
	set_indexed(&array, 2, &value, &valid, &oob);
	EXPECT_TRUE(!valid && oob);
	EXPECT_TRUE(same_value(array, array_of({9, 2})));
}

// Walks a value the way a library's for-loop does; false validity ends it.
std::vector<Variant> iterate(const Variant &p_self, bool *r_valid) {
	const IterStep init = ZVExtensionInterfaceTest::fetch<IterStep>("variant_iter_init");
	const IterStep next = ZVExtensionInterfaceTest::fetch<IterStep>("variant_iter_next");
	const IterGet get = ZVExtensionInterfaceTest::fetch<IterGet>("variant_iter_get");
	std::vector<Variant> seen;
	VariantSlot iterator;
	ZVExtensionBool valid = 0;
	for (bool more = init(&p_self, iterator.memory(), &valid); more && valid && seen.size() < 10;
		 more = next(&p_self, iterator.memory(), &valid)) {
		VariantSlot element;
		get(&p_self, iterator.memory(), element.memory(), &valid);
		seen.push_back(element.value());
	}
	*r_valid = valid;
	return seen;
}

TEST_F(ZVExtensionInterfaceVariant, IterationFollowsTheForLoopProtocol) {
	Dictionary entries;
	entries["a"] = 1;
	entries["b"] = 2;
	struct IterationCase {
		Variant self;
		bool valid;
		std::vector<Variant> elements;
	} cases[] = {
			{array_of({10, String("x")}), true, {10, String("x")}},
			{3, true, {0, 1, 2}},
			{String("hi"), true, {String("h"), String("i")}},
			{entries, true, {String("a"), String("b")}},
			{Array(), true, {}},
			{Variant(), false, {}},
	};
	for (const IterationCase &c : cases) {
		bool valid = false;
		const std::vector<Variant> seen = iterate(c.self, &valid);
		EXPECT_EQ(valid, c.valid) << c.self.stringify().utf8().get_data();
		ASSERT_EQ(seen.size(), c.elements.size()) << c.self.stringify().utf8().get_data();
		for (size_t i = 0; i < seen.size(); i++) {
			EXPECT_TRUE(same_value(seen[i], c.elements[i])) << c.self.stringify().utf8().get_data() << " #" << i;
		}
	}
}

using SelfInt = ZVExtensionInt (*)(const void *);
using SelfBool = ZVExtensionBool (*)(const void *);
using PairBool = ZVExtensionBool (*)(const void *, const void *);
using TypeNameBool = ZVExtensionBool (*)(uint32_t, const void *);
using TypePairBool = ZVExtensionBool (*)(uint32_t, uint32_t);

TEST_F(ZVExtensionInterfaceVariant, HashesAreThirtyTwoBitsZeroExtended) {
	const SelfInt hash = fetch<SelfInt>("variant_hash");
	const auto recursive_hash = fetch<ZVExtensionInt (*)(const void *, ZVExtensionInt)>("variant_recursive_hash");
	const PairBool hash_compare = fetch<PairBool>("variant_hash_compare");
	const Variant values[] = {String("text"), -1, 2.5, array_of({1, String("a")}), Vector3(1, 2, 3)};
	for (const Variant &value : values) {
		EXPECT_EQ(hash(&value), ZVExtensionInt(value.hash())) << value.stringify().utf8().get_data();
		EXPECT_EQ(hash(&value) >> 32, 0) << value.stringify().utf8().get_data();
		EXPECT_EQ(recursive_hash(&value, 0), hash(&value));
		EXPECT_TRUE(hash_compare(&value, &value));
	}
	const Variant nan_a = NAN;
	const Variant nan_b = -NAN;
	const Variant one = 1;
	const Variant one_float = 1.0;
	EXPECT_TRUE(hash_compare(&nan_a, &nan_b)) << "NaN keys are one key";
	EXPECT_FALSE(hash_compare(&one, &one_float));
}

TEST_F(ZVExtensionInterfaceVariant, QueriesOfAValue) {
	const SelfBool booleanize = fetch<SelfBool>("variant_booleanize");
	const auto get_type = fetch<uint32_t (*)(const void *)>("variant_get_type");
	const auto stringify = fetch<void (*)(const void *, void *)>("variant_stringify");
	const auto has_key = fetch<ZVExtensionBool (*)(const void *, const void *, ZVExtensionBool *)>("variant_has_key");
	Dictionary entries;
	entries["a"] = 0;
	struct ValueCase {
		Variant value;
		bool truth;
		uint32_t type;
		const char *text;
		bool has_a;
		bool keyed;
	} cases[] = {
			{0, false, Variant::INT, "0", false, false},
			{String("a"), true, Variant::STRING, "a", false, false},
			{Vector2(1, 2), true, Variant::VECTOR2, "(1.0, 2.0)", false, false},
			{entries, true, Variant::DICTIONARY, "{ \"a\": 0 }", true, true},
			{Dictionary(), false, Variant::DICTIONARY, "{  }", false, true},
	};
	const Variant key = String("a");
	for (const ValueCase &c : cases) {
		EXPECT_EQ(booleanize(&c.value), c.truth) << c.text;
		EXPECT_EQ(get_type(&c.value), c.type) << c.text;
		ZVExtensionResultSlot<String> text;
		stringify(&c.value, text.memory());
		EXPECT_EQ(text.value(), c.value.stringify()) << c.text;
		ZVExtensionBool valid = 9;
		EXPECT_EQ(has_key(&c.value, &key, &valid), c.has_a) << c.text;
		EXPECT_EQ(valid, c.keyed) << c.text;
	}
}

TEST_F(ZVExtensionInterfaceVariant, DuplicatesAreShallowOrDeep) {
	const auto duplicate = fetch<void (*)(const void *, void *, ZVExtensionBool)>("variant_duplicate");
	Array inner = array_of({1});
	const Variant outer = array_of({inner});
	VariantSlot shallow;
	VariantSlot deep;
	duplicate(&outer, shallow.memory(), false);
	duplicate(&outer, deep.memory(), true);
	inner.push_back(2);
	EXPECT_EQ(Array(Array(shallow.value())[0]).size(), 2);
	EXPECT_EQ(Array(Array(deep.value())[0]).size(), 1);
}

TEST_F(ZVExtensionInterfaceVariant, MethodsAskOnlyLiveObjects) {
	const PairBool has_method = fetch<PairBool>("variant_has_method");
	const SelfInt instance_id = fetch<SelfInt>("variant_get_object_instance_id");
	const StringName get_class = "get_class";
	const StringName length = "length";
	Object *object = memnew(Object);
	const Variant live = object;
	const Variant text = String("abc");
	const Variant null_object = static_cast<Object *>(nullptr);
	EXPECT_TRUE(has_method(&live, &get_class));
	EXPECT_FALSE(has_method(&live, &length));
	EXPECT_TRUE(has_method(&text, &length));
	EXPECT_FALSE(has_method(&text, &get_class));
	EXPECT_FALSE(has_method(&null_object, &get_class));
	EXPECT_EQ(instance_id(&live), ZVExtensionInt(uint64_t(object->get_instance_id())));
	EXPECT_EQ(instance_id(&text), 0);
	memdelete(object);
	EXPECT_FALSE(has_method(&live, &get_class)) << "a freed object has no methods";
	Variant stale = live;
	VariantSlot result;
	ZVExtensionCallError error = {};
	fetch<Call>("variant_call")(&stale, &get_class, nullptr, 0, result.memory(), &error);
	EXPECT_EQ(error.error, uint32_t(Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL))
			<< "a freed object is not called";
	EXPECT_EQ(result.value().get_type(), Variant::NIL);
	EXPECT_NE(instance_id(&live), 0) << "the stored id outlives the object";
}

TEST_F(ZVExtensionInterfaceVariant, QueriesOfATypeNumber) {
	const TypeNameBool has_member = fetch<TypeNameBool>("variant_has_member");
	const auto type_name = fetch<void (*)(uint32_t, void *)>("variant_get_type_name");
	const auto type_by_name = fetch<uint32_t (*)(const void *)>("variant_get_type_by_name");
	const TypePairBool can_convert = fetch<TypePairBool>("variant_can_convert");
	const TypePairBool can_convert_strict = fetch<TypePairBool>("variant_can_convert_strict");
	const StringName x = "x";
	EXPECT_TRUE(has_member(Variant::VECTOR2, &x));
	EXPECT_FALSE(has_member(Variant::INT, &x));
	{
		ErrorCapture capture;
		EXPECT_FALSE(has_member(45, &x));
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_THAT(capture.get_errors()[0].error, HasSubstr("p_type = 45"));
	}
	struct NameCase {
		uint32_t type;
		const char *name;
	} names[] = {{Variant::NIL, "Nil"}, {Variant::INT, "int"}, {Variant::PACKED_VECTOR4_ARRAY, "PackedVector4Array"}};
	for (const NameCase &c : names) {
		ZVExtensionResultSlot<String> name;
		type_name(c.type, name.memory());
		EXPECT_EQ(name.value(), String(c.name));
		EXPECT_EQ(type_by_name(&name.value()), c.type);
	}
	const String unknown = "integer";
	EXPECT_EQ(type_by_name(&unknown), uint32_t(Variant::VARIANT_MAX));
	EXPECT_TRUE(can_convert(Variant::INT, Variant::FLOAT));
	EXPECT_TRUE(can_convert_strict(Variant::INT, Variant::FLOAT));
	EXPECT_FALSE(can_convert(Variant::ARRAY, Variant::INT));
}

} // namespace test_zvextension_interface_variant_local
