#include "core/core_bind.h"

#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"
#include "core/variant/typed_array.h"

#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_core_bind_class_db_local {

// A lamp with a brightness, a read-only label, a mode enumeration, a limit
// constant, a signal and two methods.
class CdbLamp : public RefCounted {
	ZVCLASS(CdbLamp, RefCounted);

public:
	enum Mode {
		MODE_OFF,
		MODE_ON,
	};
	static constexpr int64_t MAX_BRIGHTNESS = 10;

	int64_t brightness = 3;
	Mode mode = MODE_OFF;

	void set_brightness(int64_t p_value) { brightness = p_value; }
	int64_t get_brightness() const { return brightness; }
	String get_label() const { return "lamp"; }
	Mode toggle() {
		mode = mode == MODE_OFF ? MODE_ON : MODE_OFF;
		emit_signal("switched", int64_t(mode));
		return mode;
	}
	static int64_t add(int64_t p_a, int64_t p_b) { return p_a + p_b; }

protected:
	static void _bind_methods();
};

// A lamp on a desk: one signal of its own after the lamp's.
class CdbDeskLamp : public CdbLamp {
	ZVCLASS(CdbDeskLamp, CdbLamp);

protected:
	static void _bind_methods() { ::ClassDB::add_signal("CdbDeskLamp", MethodInfo("moved")); }
};

class CdbPlain : public Object {
	ZVCLASS(CdbPlain, Object);
};

} // namespace test_core_bind_class_db_local

VARIANT_ENUM_CAST(test_core_bind_class_db_local::CdbLamp::Mode)

namespace test_core_bind_class_db_local {

void CdbLamp::_bind_methods() {
	::ClassDB::bind_method("set_brightness", &CdbLamp::set_brightness);
	::ClassDB::bind_method("get_brightness", &CdbLamp::get_brightness);
	::ClassDB::bind_method("get_label", &CdbLamp::get_label);
	::ClassDB::bind_method("toggle", &CdbLamp::toggle);
	::ClassDB::bind_static_method("CdbLamp", "add", &CdbLamp::add);
	::ClassDB::add_property("CdbLamp", PropertyInfo(Variant::INT, "brightness"), "set_brightness", "get_brightness");
	::ClassDB::add_property("CdbLamp", PropertyInfo(Variant::STRING, "label"), StringName(), "get_label");
	::ClassDB::add_signal("CdbLamp", MethodInfo("switched", PropertyInfo(Variant::INT, "mode")));
	BIND_ENUM_CONSTANT(MODE_OFF);
	BIND_ENUM_CONSTANT(MODE_ON);
	BIND_CONSTANT(MAX_BRIGHTNESS);
}

int64_t last_switch = -1;
void record_switch(int64_t p_mode) {
	last_switch = p_mode;
}

std::vector<std::string> strings_of(const PackedStringArray &p_names) {
	std::vector<std::string> result;
	for (const String &name : p_names) {
		result.push_back(name.utf8().get_data());
	}
	return result;
}

// The "name" entry of each description.
std::vector<std::string> names_of(const Array &p_descriptions) {
	std::vector<std::string> result;
	for (int i = 0; i < p_descriptions.size(); i++) {
		result.push_back(String(Dictionary(p_descriptions[i])["name"]).utf8().get_data());
	}
	return result;
}

// Scripts reach the class database through an object of the class "ClassDB";
// one made by name answers as the start-up one does.
class CoreBindClassDBTest : public ::testing::Test {
protected:
	Object *db = nullptr;

	static void SetUpTestSuite() {
		Thread::make_main_thread();
		::ClassDB::register_class<CdbLamp>();
		::ClassDB::register_class<CdbDeskLamp>();
		::ClassDB::register_class<CdbPlain>();
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }

	void SetUp() override {
		db = ::ClassDB::instantiate("ClassDB");
		ASSERT_NE(db, nullptr);
	}
	void TearDown() override { memdelete(db); }
	Variant ask(const char *p_method, std::initializer_list<Variant> p_args,
				Callable::CallError *r_error = nullptr) const {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		const Variant result = db->callp(p_method, pointers.data(), int(pointers.size()), error);
		if (r_error) {
			*r_error = error;
		}
		return result;
	}
};

// A class registered by the engine side is made, called and described by
// name alone, as a script does it.
TEST_F(CoreBindClassDBTest, InstantiatesCallsAndListsAClassByName) {
	const Variant made = ask("instantiate", {"CdbLamp"});
	Object *lamp = made.get_validated_object();
	ASSERT_NE(lamp, nullptr);
	EXPECT_EQ(lamp->get_class(), String("CdbLamp"));

	lamp->connect("switched", callable_mp_static(&record_switch));
	EXPECT_EQ(int64_t(lamp->call("toggle")), int64_t(CdbLamp::MODE_ON));
	EXPECT_EQ(last_switch, int64_t(CdbLamp::MODE_ON));
	lamp->call("set_brightness", 7);
	EXPECT_EQ(int64_t(lamp->get("brightness")), 7);
	EXPECT_EQ(int64_t(ask("class_call_static", {"CdbLamp", "add", 2, 5})), 7);

	EXPECT_EQ(names_of(ask("class_get_property_list", {"CdbLamp", true})),
			  (std::vector<std::string>{"brightness", "label"}));
	const Array signals = ask("class_get_signal_list", {"CdbLamp", true});
	EXPECT_EQ(names_of(signals), (std::vector<std::string>{"switched"}));
	EXPECT_EQ(names_of(Dictionary(signals[0])["args"]), (std::vector<std::string>{"mode"}));
	EXPECT_EQ(strings_of(ask("class_get_integer_constant_list", {"CdbLamp", true})),
			  (std::vector<std::string>{"MODE_OFF", "MODE_ON", "MAX_BRIGHTNESS"}));
	EXPECT_EQ(strings_of(ask("class_get_enum_constants", {"CdbLamp", "Mode"})),
			  (std::vector<std::string>{"MODE_OFF", "MODE_ON"}));
	EXPECT_EQ(int64_t(ask("class_get_integer_constant", {"CdbLamp", "MAX_BRIGHTNESS"})), 10);
	EXPECT_EQ(names_of(ask("class_get_method_list", {"CdbLamp", true})),
			  (std::vector<std::string>{"set_brightness", "get_brightness", "get_label", "toggle", "add"}));
}

// Inherited lists put the ancestors' entries first; the own-entries flag
// keeps only the class's.
TEST_F(CoreBindClassDBTest, InheritedListsStartWithTheAncestors) {
	struct Case {
		bool own;
		std::vector<std::string> signals;
	};
	const Case cases[] = {{true, {"moved"}}, {false, {"script_changed", "property_list_changed", "switched", "moved"}}};
	for (const Case &c : cases) {
		EXPECT_EQ(names_of(ask("class_get_signal_list", {"CdbDeskLamp", c.own})), c.signals) << c.own;
	}
	EXPECT_EQ(strings_of(ask("get_inheriters_from_class", {"CdbLamp"})), (std::vector<std::string>{"CdbDeskLamp"}));
	EXPECT_TRUE(PackedStringArray(ask("get_inheriters_from_class", {"CdbDeskLamp"})).is_empty());
	EXPECT_TRUE(bool(ask("is_parent_class", {"CdbDeskLamp", "CdbDeskLamp"})));
	EXPECT_FALSE(bool(ask("is_parent_class", {"CdbLamp", "CdbDeskLamp"})));
	EXPECT_EQ(int64_t(ask("class_get_integer_constant", {"CdbDeskLamp", "MODE_ON"})), 1);

	const PackedStringArray classes = ask("get_class_list", {});
	for (int i = 1; i < classes.size(); i++) {
		EXPECT_LT(classes[i - 1], classes[i]);
	}
	ErrorCapture capture;
	EXPECT_EQ(StringName(ask("get_parent_class", {"Object"})), StringName());
	EXPECT_TRUE(capture.get_errors().empty());
}

// A counted object is owned by the value made for it; a plain one is not.
TEST_F(CoreBindClassDBTest, InstantiatedValuesOwnOnlyCountedObjects) {
	ObjectID lamp_id;
	{
		const Variant lamp = ask("instantiate", {"CdbLamp"});
		lamp_id = lamp.get_validated_object()->get_instance_id();
		EXPECT_EQ(static_cast<RefCounted *>(lamp.get_validated_object())->get_reference_count(), 1);
	}
	EXPECT_EQ(ObjectDB::get_instance(lamp_id), nullptr);

	ObjectID plain_id;
	{
		const Variant plain = ask("instantiate", {"CdbPlain"});
		plain_id = plain.get_validated_object()->get_instance_id();
	}
	Object *plain = ObjectDB::get_instance(plain_id);
	ASSERT_NE(plain, nullptr);
	memdelete(plain);

	ErrorCapture capture;
	EXPECT_EQ(ask("instantiate", {"CdbNowhere"}).get_type(), Variant::NIL);
	EXPECT_FALSE(capture.get_errors().empty());
}

// Reading through the class database answers properties, constants, methods
// and "free"; writing tells a missing property from a refused write.
TEST_F(CoreBindClassDBTest, PropertyAccessThroughTheClassDatabase) {
	const Variant made = ask("instantiate", {"CdbLamp"});
	struct ReadCase {
		const char *name;
		Variant::Type type;
		Variant value;
	};
	const ReadCase reads[] = {
			{"brightness", Variant::INT, 3},		  {"label", Variant::STRING, "lamp"},
			{"MAX_BRIGHTNESS", Variant::INT, 10},	  {"toggle", Variant::CALLABLE, Variant()},
			{"switched", Variant::SIGNAL, Variant()}, {"free", Variant::CALLABLE, Variant()},
			{"nothing", Variant::NIL, Variant()},
	};
	ErrorCapture capture;
	for (const ReadCase &c : reads) {
		const Variant value = ask("class_get_property", {made, c.name});
		EXPECT_EQ(value.get_type(), c.type) << c.name;
		if (c.value.get_type() != Variant::NIL) {
			EXPECT_TRUE(same_value(value, c.value)) << c.name;
		}
	}
	struct WriteCase {
		const char *name;
		Error result;
	};
	const WriteCase writes[] = {{"brightness", OK}, {"label", ERR_INVALID_DATA}, {"nothing", ERR_UNAVAILABLE}};
	for (const WriteCase &c : writes) {
		EXPECT_EQ(int64_t(ask("class_set_property", {made, c.name, 9})), int64_t(c.result)) << c.name;
	}
	EXPECT_EQ(int64_t(made.get_validated_object()->get("brightness")), 9);
	EXPECT_TRUE(capture.get_errors().empty());

	EXPECT_EQ(int64_t(ask("class_set_property", {Variant(), "brightness", 1})), int64_t(ERR_INVALID_PARAMETER));
	EXPECT_EQ(int64_t(ask("class_get_integer_constant", {"CdbLamp", "NOTHING"})), 0);
	EXPECT_FALSE(bool(ask("class_has_integer_constant", {"CdbLamp", "NOTHING"})));
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Required object \"rp_object\" is null.",
																	"Condition \"!found\" is true. Returning: 0"}));
}

// A class turned off lists no methods of its own, but still its ancestors'.
TEST_F(CoreBindClassDBTest, DisabledClassesListTheirAncestorsMethods) {
	::ClassDB::set_class_enabled("CdbLamp", false);
	const std::vector<std::string> own = names_of(ask("class_get_method_list", {"CdbLamp", true}));
	const std::vector<std::string> inherited = names_of(ask("class_get_method_list", {"CdbLamp", false}));
	const bool enabled = bool(ask("is_class_enabled", {"CdbLamp"}));
	::ClassDB::set_class_enabled("CdbLamp", true);
	EXPECT_TRUE(own.empty());
	EXPECT_FALSE(enabled);
	EXPECT_EQ(inherited, names_of(ask("class_get_method_list", {"RefCounted", false})));
}

} // namespace test_core_bind_class_db_local
