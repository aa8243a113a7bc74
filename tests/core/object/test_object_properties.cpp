#include "core/object/object.h"

#include "core/extension/object_zvextension.h"

#include "core/math/vector2.h"
#include "core/string/node_path.h"
#include "tests/support/same_value.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

namespace test_object_properties_local {

// An object whose script declares "speed" (10, revertible to 1) and
// "position" (a Vector2 at (1, 2)), with one metadata entry "tag".
struct PropertyScripted {
	Ref<TableScript> script;
	Object *object = memnew(Object);

	PropertyScripted() {
		script.instantiate();
		script->add_property(PropertyInfo(Variant::INT, "speed"), 10);
		script->add_property(PropertyInfo(Variant::VECTOR2, "position"), Vector2(1, 2));
		script->reverts["speed"] = 1;
		object->set_meta("tag", "red");
		object->set_script(Variant(script.ptr()));
	}
	~PropertyScripted() { memdelete(object); }
};

TEST(ObjectScriptProperties, TheScriptIsAskedFirst) {
	PropertyScripted scripted;
	struct Case {
		const char *name;
		Variant written;
		bool valid;
		Variant read;
	};
	const Case cases[] = {
			{"speed", 25, true, 25},
			{"position", Vector2(3, 4), true, Vector2(3, 4)},
			// Names the script does not declare go on to the metadata and the class.
			{"metadata/tag", "blue", true, "blue"},
			{"nowhere", 1, false, Variant()},
	};
	for (const Case &c : cases) {
		bool valid = false;
		scripted.object->set(c.name, c.written, &valid);
		EXPECT_EQ(valid, c.valid) << c.name;
		EXPECT_TRUE(same_value(scripted.object->get(c.name, &valid), c.read)) << c.name;
		EXPECT_EQ(valid, c.valid) << c.name;
	}
	Variant stored;
	ASSERT_TRUE(scripted.object->get_script_instance()->get("speed", stored));
	EXPECT_TRUE(same_value(stored, Variant(25)));
}

TEST(ObjectScriptProperties, ListValidationAndRevertIncludeTheScript) {
	PropertyScripted scripted;
	List<PropertyInfo> properties;
	scripted.object->get_property_list(&properties);
	std::vector<std::string> names;
	for (const PropertyInfo &property : properties) {
		names.push_back(property.name.utf8().get_data());
	}
	ASSERT_GE(names.size(), 4u);
	EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
			  (std::vector<std::string>{"script", "speed", "position", "metadata/tag"}));

	PropertyInfo speed(Variant::INT, "speed");
	scripted.object->validate_property(speed);
	EXPECT_TRUE(speed.usage & PROPERTY_USAGE_READ_ONLY);
	PropertyInfo other(Variant::INT, "other");
	scripted.object->validate_property(other);
	EXPECT_FALSE(other.usage & PROPERTY_USAGE_READ_ONLY);

	EXPECT_TRUE(scripted.object->property_can_revert("speed"));
	EXPECT_TRUE(same_value(scripted.object->property_get_revert("speed"), Variant(1)));
	EXPECT_FALSE(scripted.object->property_can_revert("position"));
	EXPECT_TRUE(same_value(scripted.object->property_get_revert("position"), Variant()));
}

// Paths reach members of the values held in properties, and write them back
// with one write of the property; a path that fails leaves the object alone.
TEST(ObjectScriptProperties, IndexedPathsReachMembers) {
	PropertyScripted scripted;
	Object *object = scripted.object;
	struct Case {
		Vector<StringName> names;
		Variant value;
		bool valid;
		Variant position_after;
	};
	const Case cases[] = {
			{{"position", "x"}, 5.0, true, Vector2(5, 2)},
			{{"position", "w"}, 9.0, false, Vector2(5, 2)},
			{{"nowhere", "x"}, 9.0, false, Vector2(5, 2)},
			{{"position"}, Vector2(7, 8), true, Vector2(7, 8)},
			{{}, 1, false, Vector2(7, 8)},
	};
	for (const Case &c : cases) {
		bool valid = true;
		object->set_indexed(c.names, c.value, &valid);
		EXPECT_EQ(valid, c.valid) << c.names.size();
		EXPECT_TRUE(same_value(object->get("position"), c.position_after) << c.names.size());
		object->get_indexed(c.names, &valid);
		EXPECT_EQ(valid, c.valid) << c.names.size();
	}
	bool valid = false;
	EXPECT_TRUE(same_value(object->get_indexed({"position", "y"}, &valid), Variant(8.0)));
	EXPECT_TRUE(valid);

	// The script-facing forms read a node path's property sub-names.
	object->call("set_indexed", NodePath("position:y"), 3.0);
	EXPECT_TRUE(same_value(object->call("get_indexed", NodePath("position:y")), Variant(3.0)));
	EXPECT_TRUE(same_value(object->get("position"), Variant(Vector2(7, 3))));
}

// Longer paths walk object property -> dictionary key -> vector member; every
// step must be valid for the write to reach the object.
TEST(ObjectScriptProperties, IndexedPathsThroughDictionaries) {
	Object *object = memnew(Object);
	Dictionary data;
	data["pos"] = Vector2(1, 2);
	data["count"] = 5;
	object->set_meta("data", data);
	struct Case {
		Vector<StringName> names;
		Variant value;
		bool valid;
		const char *data_after;
	};
	const Case cases[] = {
			{{"metadata/data", "pos", "x"}, 9.0, true, "{ \"pos\": (9.0, 2.0), \"count\": 5 }"},
			{{"metadata/data", "count"}, 6, true, "{ \"pos\": (9.0, 2.0), \"count\": 6 }"},
			{{"metadata/data", "missing", "x"}, 1.0, false, "{ \"pos\": (9.0, 2.0), \"count\": 6 }"},
			{{"metadata/data", "count", "x"}, 1.0, false, "{ \"pos\": (9.0, 2.0), \"count\": 6 }"},
			{{"metadata/data", "pos", "q"}, 1.0, false, "{ \"pos\": (9.0, 2.0), \"count\": 6 }"},
			{{"metadata/nothing", "pos", "x"}, 1.0, false, "{ \"pos\": (9.0, 2.0), \"count\": 6 }"},
	};
	for (const Case &c : cases) {
		bool valid = !c.valid;
		object->set_indexed(c.names, c.value, &valid);
		EXPECT_EQ(valid, c.valid) << String(c.names[1]).utf8().get_data();
		EXPECT_EQ(object->get_meta("data").stringify(), String(c.data_after));
		valid = !c.valid;
		const Variant read = object->get_indexed(c.names, &valid);
		EXPECT_EQ(valid, c.valid) << String(c.names[1]).utf8().get_data();
		if (c.valid) {
			EXPECT_TRUE(same_value(read, c.value));
		}
	}
	EXPECT_TRUE(same_value(object->call("get_indexed", NodePath("metadata/data:pos:y")), Variant(2.0)));
	memdelete(object);
}

// A library's class record answering for one property, "power" (revertible to
// 3), and hiding every property it validates; it counts the lists handed back.
struct PropertyLibrary {
	ObjectZVExtension record;
	StringName name = "power";
	StringName class_name;
	String hint_string;
	ZVExtensionPropertyInfo property = {uint32_t(Variant::INT), &name, &class_name, 0, &hint_string,
										PROPERTY_USAGE_DEFAULT};
	int freed = 0;

	PropertyLibrary() {
		record.class_name = "Object";
		record.get_property_list = [](void *p_instance, uint32_t *r_count) -> const ZVExtensionPropertyInfo * {
			*r_count = 1;
			return &static_cast<PropertyLibrary *>(p_instance)->property;
		};
		record.free_property_list2 = [](void *p_instance, const ZVExtensionPropertyInfo *, uint32_t) {
			static_cast<PropertyLibrary *>(p_instance)->freed++;
		};
		record.validate_property = [](void *, ZVExtensionPropertyInfo *p_property) -> ZVExtensionBool {
			p_property->usage = PROPERTY_USAGE_NO_EDITOR;
			return 1;
		};
		record.property_can_revert = [](void *, const void *p_name) -> ZVExtensionBool {
			return *static_cast<const StringName *>(p_name) == StringName("power");
		};
		record.property_get_revert = [](void *, const void *p_name, void *r_value) -> ZVExtensionBool {
			if (*static_cast<const StringName *>(p_name) != StringName("power")) {
				return 0;
			}
			*static_cast<Variant *>(r_value) = 3;
			return 1;
		};
	}
};

// The extension's category and properties come first; its validation and
// revert answers come after the class's and before the script's.
TEST(ObjectExtensionProperties, TheLibraryListsValidatesAndReverts) {
	PropertyLibrary library;
	Object *object = memnew(Object);
	object->_set_extension(&library.record, &library);
	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	ASSERT_GE(properties.size(), 2);
	const PropertyInfo &category = properties.front()->get();
	EXPECT_EQ(category.name, "Object");
	EXPECT_EQ(category.usage, uint32_t(PROPERTY_USAGE_CATEGORY));
	const PropertyInfo &power = properties.front()->next()->get();
	EXPECT_EQ(power.name, "power");
	EXPECT_EQ(power.type, Variant::INT);
	EXPECT_EQ(library.freed, 1);

	PropertyInfo speed(Variant::INT, "speed");
	object->validate_property(speed);
	EXPECT_EQ(speed.usage, uint32_t(PROPERTY_USAGE_NO_EDITOR));
	EXPECT_EQ(speed.name, "speed");

	EXPECT_TRUE(object->property_can_revert("power"));
	EXPECT_TRUE(same_value(object->property_get_revert("power"), Variant(3)));
	EXPECT_FALSE(object->property_can_revert("speed"));
	object->_set_extension(nullptr, nullptr);
	memdelete(object);
}

} // namespace test_object_properties_local
