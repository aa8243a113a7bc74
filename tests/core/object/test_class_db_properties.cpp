#include "core/object/class_db.h"

#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_class_db_properties_local {

// Properties through accessors: a ranged "speed", a "label" with a
// placeholder, an indexed "slot_<i>" pair, a read-only "serial" and an
// enumeration-typed "mode"; plus a constant, a signal and a method.
class PropCar : public Object {
	ZVCLASS(PropCar, Object);

public:
	enum Mode {
		MODE_IDLE,
		MODE_RACE,
	};

	double speed = 1.5;
	String label = "car";
	int64_t slots[2] = {0, 0};
	Mode mode = MODE_IDLE;

	void set_speed(double p_speed) { speed = p_speed; }
	double get_speed() const { return speed; }
	void set_label(const String &p_label) { label = p_label; }
	String get_label() const { return label; }
	void set_slot(int p_index, int64_t p_value) { slots[p_index] = p_value; }
	int64_t get_slot(int p_index) const { return slots[p_index]; }
	int64_t get_serial() const { return 77; }
	void set_mode(Mode p_mode) { mode = p_mode; }
	Mode get_mode() const { return mode; }
	void honk() {}

protected:
	static void _bind_methods();
};

} // namespace test_class_db_properties_local

VARIANT_ENUM_CAST(test_class_db_properties_local::PropCar::Mode)

namespace test_class_db_properties_local {

void PropCar::_bind_methods() {
	ClassDB::bind_method("set_speed", &PropCar::set_speed);
	ClassDB::bind_method("get_speed", &PropCar::get_speed);
	ClassDB::bind_method("set_label", &PropCar::set_label);
	ClassDB::bind_method("get_label", &PropCar::get_label);
	ClassDB::bind_method("set_slot", &PropCar::set_slot);
	ClassDB::bind_method("get_slot", &PropCar::get_slot);
	ClassDB::bind_method("get_serial", &PropCar::get_serial);
	ClassDB::bind_method("set_mode", &PropCar::set_mode);
	ClassDB::bind_method("get_mode", &PropCar::get_mode);
	ClassDB::bind_method("honk", &PropCar::honk);
	const StringName cls = get_class_static();
	ClassDB::add_property_group(cls, "Motion", "mo_", 3);
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "speed", PROPERTY_HINT_RANGE, "0,10,0.5"), "set_speed",
						  "get_speed");
	ClassDB::add_property_subgroup(cls, "Looks", "lo_", 2);
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "label", PROPERTY_HINT_PLACEHOLDER_TEXT, "Name"),
						  "set_label", "get_label");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "slot_0"), "set_slot", "get_slot", 0);
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "slot_1"), "set_slot", "get_slot", 1);
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "serial"), StringName(), "get_serial");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "mode", PROPERTY_HINT_ENUM, "Idle,Race"), "set_mode",
						  "get_mode");
	BIND_ENUM_CONSTANT(MODE_IDLE);
	BIND_ENUM_CONSTANT(MODE_RACE);
	ClassDB::add_signal(cls, MethodInfo("crashed"));
}

class PropRaceCar : public PropCar {
	ZVCLASS(PropRaceCar, PropCar);

protected:
	static void _bind_methods() {
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "boost"), StringName(), StringName());
	}
};

class ClassDBProperties : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		Thread::make_main_thread();
		ClassDB::register_class<PropCar>();
		ClassDB::register_class<PropRaceCar>();
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }
};

TEST_F(ClassDBProperties, SetAndGetThroughAccessors) {
	PropCar *car = memnew(PropCar);
	struct Case {
		const char *name;
		Variant value;
	};
	const Case cases[] = {
			{"speed", Variant(4.5)}, {"label", Variant("fast")}, {"slot_1", Variant(9)}, {"mode", Variant(1)}};
	for (const Case &c : cases) {
		bool valid = false;
		car->set(c.name, c.value, &valid);
		EXPECT_TRUE(valid) << c.name;
		EXPECT_EQ(car->get(c.name, &valid).stringify(), c.value.stringify()) << c.name;
		EXPECT_TRUE(valid) << c.name;
	}
	EXPECT_EQ(car->slots[1], 9);
	EXPECT_EQ(car->slots[0], 0);
	EXPECT_EQ(car->mode, PropCar::MODE_RACE);

	// No setter: handled, but not valid, and nothing changes.
	bool valid = true;
	car->set("serial", 5, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int64_t(car->get("serial")), 77);
	car->set("nothing", 5, &valid);
	EXPECT_FALSE(valid);
	car->get("nothing", &valid);
	EXPECT_FALSE(valid);
	memdelete(car);
}

TEST_F(ClassDBProperties, NamesThatAreNotPropertiesReadAsMembers) {
	PropCar *car = memnew(PropCar);
	EXPECT_EQ(int64_t(car->get("MODE_RACE")), 1);
	EXPECT_EQ(Callable(car->get("honk")), Callable(car, "honk"));
	EXPECT_EQ(Signal(car->get("crashed")), Signal(car, "crashed"));
	EXPECT_EQ(Callable(car->get("free")), Callable(car, "free"));
	memdelete(car);
}

TEST_F(ClassDBProperties, ListsCarryHintsGroupsAndCategories) {
	List<PropertyInfo> own;
	ClassDB::get_property_list("PropCar", &own, true);
	std::vector<std::string> names;
	for (const PropertyInfo &info : own) {
		names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(names,
			  (std::vector<std::string>{"Motion", "speed", "Looks", "label", "slot_0", "slot_1", "serial", "mode"}));
	PropertyInfo speed;
	ASSERT_TRUE(ClassDB::get_property_info("PropRaceCar", "speed", &speed));
	EXPECT_EQ(speed.hint, PROPERTY_HINT_RANGE);
	EXPECT_EQ(speed.hint_string, String("0,10,0.5"));
	EXPECT_EQ(own.front()->get().hint_string, String("mo_"));
	EXPECT_EQ(own.front()->get().usage, uint32_t(PROPERTY_USAGE_GROUP));
	EXPECT_EQ(own.front()->next()->next()->get().hint_string, String("lo_,2"));
	EXPECT_EQ(ClassDB::get_property_setter("PropRaceCar", "label"), StringName("set_label"));
	EXPECT_EQ(ClassDB::get_property_getter("PropRaceCar", "label"), StringName("get_label"));
	EXPECT_TRUE(ClassDB::has_property("PropRaceCar", "speed", true));

	// An object's list: each class's category and properties, base first, then "script".
	PropRaceCar *racer = memnew(PropRaceCar);
	List<PropertyInfo> full;
	racer->get_property_list(&full);
	std::vector<std::string> full_names;
	for (const PropertyInfo &info : full) {
		full_names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(full_names, (std::vector<std::string>{"PropCar", "Motion", "speed", "Looks", "label", "slot_0", "slot_1",
													"serial", "mode", "PropRaceCar", "boost", "script"}));
	EXPECT_EQ(full.front()->get().usage, uint32_t(PROPERTY_USAGE_CATEGORY));
	EXPECT_EQ(full.back()->get().usage, 0x10000Eu);
	memdelete(racer);
}

TEST_F(ClassDBProperties, DefaultValuesComeFromOneInstance) {
	const uint32_t before = ObjectDB::get_object_count();
	bool valid = false;
	EXPECT_EQ(double(ClassDB::get_property_default_value("PropCar", "speed", &valid)), 1.5);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(ClassDB::get_property_default_value("PropCar", "label")), String("car"));
	ClassDB::get_property_default_value("PropCar", "missing", &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(ObjectDB::get_object_count(), before);
}

TEST_F(ClassDBProperties, DeclarationsForMissingClassesAreReported) {
	ErrorCapture capture;
	ClassDB::add_property("PropMissing", PropertyInfo(Variant::INT, "x"), "a", "b");
	ClassDB::bind_integer_constant("PropMissing", StringName(), "X", 1);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Cannot get class \"PropMissing\".", "Cannot get class \"PropMissing\"."}));
}

} // namespace test_class_db_properties_local
