#include "core/object/method_bind.h"

#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_method_bind_local {

// Methods of several signatures; each records what it received.
class BindProbe : public RefCounted {
	ZVCLASS(BindProbe, RefCounted);

public:
	int64_t last_int = 0;
	double last_float = 0;
	String last_text;
	Vector2 last_vector;
	Object *last_object = nullptr;
	bool last_ref_valid = false;

	int64_t add3(int64_t p_a, int64_t p_b, int64_t p_c) { return p_a * 100 + p_b * 10 + p_c; }
	void take_int(int p_value) { last_int = p_value; }
	void take_float(float p_value) { last_float = p_value; }
	float half(float p_value) const { return p_value / 2; }
	void take_text(const String &p_text) { last_text = p_text; }
	void take_vector(const Vector2 &p_vector) { last_vector = p_vector; }
	void take_probe(BindProbe *p_probe) { last_object = p_probe; }
	void take_ref(const Ref<BindProbe> &p_ref) { last_ref_valid = p_ref.is_valid(); }
	bool flag(bool p_value) const { return !p_value; }
	Error fail() { return ERR_INVALID_PARAMETER; }
	static int64_t twice(int64_t p_value) { return p_value * 2; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method("add3", &BindProbe::add3, 2, 3);
		ClassDB::bind_method("take_int", &BindProbe::take_int);
		ClassDB::bind_method("take_float", &BindProbe::take_float);
		ClassDB::bind_method("half", &BindProbe::half);
		ClassDB::bind_method("take_text", &BindProbe::take_text);
		ClassDB::bind_method("take_vector", &BindProbe::take_vector);
		ClassDB::bind_method("take_probe", &BindProbe::take_probe);
		ClassDB::bind_method("take_ref", &BindProbe::take_ref);
		ClassDB::bind_method("flag", &BindProbe::flag);
		ClassDB::bind_method("fail", &BindProbe::fail);
		ClassDB::bind_static_method("BindProbe", "twice", &BindProbe::twice);
	}
};

// Takes and returns flags of its own enumeration.
class BitFieldProbe : public RefCounted {
	ZVCLASS(BitFieldProbe, RefCounted);

public:
	enum Flag {
		FLAG_A = 1,
		FLAG_B = 2,
		FLAG_C = 4,
	};

	int64_t last = 0;

	BitField<Flag> add_c(BitField<Flag> p_flags) {
		last = p_flags;
		return p_flags.set_flag(FLAG_C);
	}

protected:
	static void _bind_methods();
};

} // namespace test_method_bind_local

VARIANT_ENUM_CAST(test_method_bind_local::BitFieldProbe::Flag)

namespace test_method_bind_local {

void BitFieldProbe::_bind_methods() {
	ClassDB::bind_method("add_c", &BitFieldProbe::add_c);
	BIND_BITFIELD_FLAG(FLAG_A);
	BIND_BITFIELD_FLAG(FLAG_B);
	BIND_BITFIELD_FLAG(FLAG_C);
}

class MethodBindTest : public ::testing::Test {
protected:
	Ref<BindProbe> probe;

	void SetUp() override { probe.instantiate(); }

	Variant call(const char *p_method, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		return probe->callp(p_method, pointers.data(), int(pointers.size()), r_error);
	}
};

TEST_F(MethodBindTest, DefaultsFillTrailingArguments) {
	MethodBind *bind = ClassDB::get_method("BindProbe", "add3");
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(bind->get_argument_count(), 3);
	EXPECT_EQ(bind->get_default_argument_count(), 2);
	EXPECT_FALSE(bind->has_default_argument(0));
	EXPECT_TRUE(bind->has_default_argument(2));
	EXPECT_EQ(int64_t(bind->get_default_argument(2)), 3);
	EXPECT_EQ(bind->get_default_argument(0).get_type(), Variant::NIL);

	struct Case {
		std::vector<int> args;
		int64_t expected;
	};
	const Case cases[] = {{{1}, 123}, {{1, 5}, 153}, {{1, 5, 7}, 157}, {{1, 5, 7, 9, 9}, 157}};
	for (const Case &c : cases) {
		std::vector<Variant> values(c.args.begin(), c.args.end());
		std::vector<const Variant *> pointers;
		for (const Variant &value : values) {
			pointers.push_back(&value);
		}
		Callable::CallError error;
		const Variant result = probe->callp("add3", pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(int64_t(result), c.expected) << c.args.size();
	}
}

// Fewer arguments than the defaults can complete is refused, not read out of bounds.
TEST_F(MethodBindTest, TooFewArgumentsAreRefused) {
	Callable::CallError error;
	EXPECT_EQ(call("add3", {}, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	call("take_int", {}, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
}

TEST_F(MethodBindTest, VariantFormConvertsWithoutRefusing) {
	Callable::CallError error;
	struct IntCase {
		Variant value;
		int64_t expected;
	};
	const IntCase ints[] = {{Variant("12"), 12}, {Variant(2.9), 2},			  {Variant(-2.9), -2},
							{Variant(true), 1},	 {Variant(Vector2(1, 2)), 0}, {Variant(int64_t(0x100000005)), 5}};
	for (const IntCase &c : ints) {
		call("take_int", {c.value}, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(probe->last_int, c.expected) << c.value.stringify().utf8().get_data();
	}
	call("take_vector", {Variant(Vector3i(1, 2, 3))}, error);
	EXPECT_EQ(probe->last_vector, Vector2(1, 2));
	call("take_vector", {Variant("x")}, error);
	EXPECT_EQ(probe->last_vector, Vector2());
	call("take_text", {Variant(5)}, error);
	EXPECT_EQ(probe->last_text, String("5"));
	EXPECT_FALSE(bool(call("flag", {Variant("non-empty")}, error)));
	EXPECT_EQ(int64_t(call("fail", {}, error)), int64_t(ERR_INVALID_PARAMETER));
}

TEST_F(MethodBindTest, ObjectArgumentsAreCheckedByClass) {
	Callable::CallError error;
	Ref<BindProbe> other;
	other.instantiate();
	call("take_probe", {Variant(other.ptr())}, error);
	EXPECT_EQ(probe->last_object, other.ptr());
	Object *plain = memnew(Object);
	call("take_probe", {Variant(plain)}, error);
	EXPECT_EQ(probe->last_object, nullptr);
	const Variant freed(plain);
	memdelete(plain);
	call("take_probe", {freed}, error);
	EXPECT_EQ(probe->last_object, nullptr);
	call("take_ref", {Variant(other.ptr())}, error);
	EXPECT_TRUE(probe->last_ref_valid);
	EXPECT_EQ(other->get_reference_count(), 1);
	call("take_ref", {Variant("no")}, error);
	EXPECT_FALSE(probe->last_ref_valid);
}

TEST_F(MethodBindTest, PointerAndValidatedForms) {
	MethodBind *take_float = ClassDB::get_method("BindProbe", "take_float");
	const double wide = 2.5;
	const void *args[1] = {&wide};
	take_float->ptrcall(probe.ptr(), args, nullptr);
	EXPECT_EQ(probe->last_float, 2.5);

	MethodBind *half = ClassDB::get_method("BindProbe", "half");
	double result = 0;
	half->ptrcall(probe.ptr(), args, &result);
	EXPECT_EQ(result, 1.25);

	MethodBind *take_int = ClassDB::get_method("BindProbe", "take_int");
	const int64_t big = 0x700000009;
	const void *int_args[1] = {&big};
	take_int->ptrcall(probe.ptr(), int_args, nullptr);
	EXPECT_EQ(probe->last_int, 9);

	MethodBind *fail = ClassDB::get_method("BindProbe", "fail");
	int64_t code = 0;
	fail->ptrcall(probe.ptr(), nullptr, &code);
	EXPECT_EQ(code, int64_t(ERR_INVALID_PARAMETER));

	const Variant three(3), four(4), five(5);
	const Variant *validated[3] = {&three, &four, &five};
	Variant out = int64_t(0);
	ClassDB::get_method("BindProbe", "add3")->validated_call(probe.ptr(), validated, &out);
	EXPECT_EQ(int64_t(out), 345);

	MethodBind *twice = ClassDB::get_method("BindProbe", "twice");
	EXPECT_TRUE(twice->is_static());
	Callable::CallError error;
	EXPECT_EQ(int64_t(twice->call(nullptr, validated, 1, error)), 6);
}

TEST_F(MethodBindTest, TypesFlagsAndDescriptions) {
	struct Case {
		const char *method;
		Variant::Type result;
		uint32_t flags;
	};
	const Case cases[] = {{"add3", Variant::INT, 1},
						  {"half", Variant::FLOAT, 5},
						  {"take_text", Variant::NIL, 1},
						  {"twice", Variant::INT, 33},
						  {"fail", Variant::INT, 1}};
	for (const Case &c : cases) {
		MethodBind *bind = ClassDB::get_method("BindProbe", c.method);
		EXPECT_EQ(bind->get_argument_type(-1), c.result) << c.method;
		EXPECT_EQ(bind->compute_argument_type(bind->get_argument_count()), c.result) << c.method;
		EXPECT_EQ(bind->get_method_flags(), c.flags) << c.method;
	}
	const PropertyInfo error_info = ClassDB::get_method("BindProbe", "fail")->get_return_info();
	EXPECT_EQ(error_info.class_name, StringName("Error"));
	EXPECT_EQ(error_info.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM));
	const PropertyInfo ref_info = ClassDB::get_method("BindProbe", "take_ref")->get_argument_info(0);
	EXPECT_EQ(ref_info.hint, PROPERTY_HINT_RESOURCE_TYPE);
	EXPECT_EQ(ref_info.class_name, StringName("BindProbe"));
	EXPECT_EQ(ClassDB::get_method("BindProbe", "take_probe")->get_argument_info(0).class_name, StringName("BindProbe"));

	ErrorCapture capture;
	const PropertyInfo outside = ClassDB::get_method("BindProbe", "half")->get_argument_info(1);
	EXPECT_EQ(outside.type, Variant::NIL);
	EXPECT_EQ(outside.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

// Flags travel as plain integers, unnamed bits included, and are described
// as their enumeration marked as a bit field.
TEST(MethodBindBitField, FlagsAreIntegersDescribedByTheirEnumeration) {
	// The class binds its flags on first use, which only the main thread may do.
	const bool was_main_thread = Thread::is_main_thread();
	if (!was_main_thread) {
		Thread::make_main_thread();
	}
	Ref<BitFieldProbe> probe;
	probe.instantiate();
	if (!was_main_thread) {
		Thread::release_main_thread();
	}
	MethodBind *bind = ClassDB::get_method("BitFieldProbe", "add_c");
	ASSERT_NE(bind, nullptr);
	for (const PropertyInfo &info : {bind->get_argument_info(0), bind->get_return_info()}) {
		EXPECT_EQ(info.type, Variant::INT);
		EXPECT_EQ(info.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_BITFIELD));
		EXPECT_EQ(info.class_name, StringName("BitFieldProbe.Flag"));
	}
	// The enumeration's name enters the signature hash: the same method over
	// plain integers hashes to 0xDF33C994.
	EXPECT_EQ(bind->get_signature_hash(), 0xD9DA494Cu);
	EXPECT_EQ(int64_t(probe->call("add_c", 3)), 7);
	EXPECT_EQ(probe->last, 3);

	const int64_t unnamed = 0x100 | BitFieldProbe::FLAG_A;
	const void *args[1] = {&unnamed};
	int64_t result = 0;
	bind->ptrcall(probe.ptr(), args, &result);
	EXPECT_EQ(result, 0x105);
	EXPECT_TRUE(ClassDB::is_enum_bitfield("BitFieldProbe", "Flag"));
}

TEST_F(MethodBindTest, ConsecutiveIdsAndRefusedBinds) {
	ErrorCapture capture;
	MethodBind *first = create_method_bind(&BindProbe::add3);
	MethodBind *second = create_method_bind(&BindProbe::add3);
	EXPECT_EQ(second->get_method_id(), first->get_method_id() + 1);
	EXPECT_EQ(ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, first, false, "add3", nullptr, 0), nullptr);
	second->set_instance_class("NoSuchClass");
	EXPECT_EQ(ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, second, false, "x", nullptr, 0), nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Method already bound 'BindProbe::add3'.",
										"Couldn't bind method 'x' for instance 'NoSuchClass'."}));
	Callable::CallError error;
	EXPECT_EQ(int64_t(call("add3", {1}, error)), 123);
}

TEST(MethodInfoHash, GoldenValues) {
	MethodInfo nothing;
	nothing.flags = METHOD_FLAG_NORMAL | METHOD_FLAG_EDITOR | METHOD_FLAG_STATIC;
	EXPECT_EQ(nothing.get_signature_hash(), 0xBFDD6D64u);
	MethodInfo constant;
	constant.flags = METHOD_FLAG_CONST;
	EXPECT_EQ(constant.get_signature_hash(), 0xF17EE1D5u);
	MethodInfo int_to_int(PropertyInfo(Variant::INT, "ignored"), "named", PropertyInfo(Variant::INT, "a"));
	int_to_int.flags = METHOD_FLAG_CONST;
	EXPECT_EQ(int_to_int.get_signature_hash(), 0x37130FFAu);
	MethodInfo any;
	any.return_value.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	EXPECT_EQ(any.get_signature_hash(), 0x5709D661u);
}

TEST(MethodInfoDict, RoundTripAndConversions) {
	MethodInfo info(PropertyInfo(Variant::INT, "r"), "m", PropertyInfo(Variant::STRING, "s"));
	info.id = 7;
	info.default_arguments.push_back(5);
	const Dictionary dict = info.to_dict();
	EXPECT_EQ(dict.keys().size(), 6);
	EXPECT_EQ(String(dict.keys()[0]), String("name"));
	EXPECT_EQ(String(dict.keys()[5]), String("return"));
	const MethodInfo back = MethodInfo::from_dict(dict);
	EXPECT_EQ(back.id, 0);
	EXPECT_EQ(back.arguments.size(), 1);
	EXPECT_EQ(back.arguments[0].type, Variant::STRING);
	EXPECT_EQ(back.return_value.type, Variant::INT);
	EXPECT_EQ(int64_t(back.default_arguments[0]), 5);

	Dictionary property;
	property["class_name"] = 5;
	property["name"] = 5;
	property["usage"] = int64_t(0xFFFFFFFF);
	const PropertyInfo parsed = PropertyInfo::from_dict(property);
	EXPECT_EQ(parsed.class_name, StringName());
	EXPECT_EQ(parsed.name, String("5"));
	EXPECT_EQ(parsed.usage, 0xFFFFFFFFu);
	EXPECT_EQ(int64_t(parsed.to_dict()["usage"]), int64_t(0xFFFFFFFF));
	EXPECT_EQ(PropertyInfo::from_dict(Dictionary()).usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

TEST(EnumClassInfoName, DropsNamespaces) {
	EXPECT_EQ(enum_class_info_name("CoreBind::Special::ClassDB::APIType"), StringName("ClassDB.APIType"));
	EXPECT_EQ(enum_class_info_name("Vector3::Axis"), StringName("Vector3.Axis"));
	EXPECT_EQ(enum_class_info_name("Error"), StringName("Error"));
}

} // namespace test_method_bind_local
