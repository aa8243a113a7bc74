#include "core/variant/variant_setget.h"

#include "core/object/method_info.h"
#include "core/templates/list.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

namespace test_variant_setget_keyed_local {

TEST(VariantKeyedAccess, DictionaryEntries) {
	Dictionary dictionary;
	Variant base = dictionary;
	bool valid = false;
	Variant result = "kept";
	const Variant absent = "absent";
	Variant::get_member_validated_keyed_getter(Variant::DICTIONARY)(&base, &absent, &result, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(String(result), "kept");
	EXPECT_EQ(base.get_keyed("k", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(base.has_key("k", valid));
	EXPECT_TRUE(valid);

	base.set_keyed("k", 1, valid);
	base.set_keyed("k", 2, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(base.get_keyed("k", valid)), 2);
	EXPECT_TRUE(base.has_key("k", valid));

	dictionary.make_read_only();
	ErrorCapture capture;
	base.set_keyed("k", 3, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int(dictionary["k"]), 2);
}

TEST(VariantKeyedAccess, ObjectPropertiesAndFreedObjects) {
	TestPropertyObject *object = memnew(TestPropertyObject);
	object->name = "n";
	Variant base = object;
	bool valid = false;
	EXPECT_EQ(String(base.get_keyed("name", valid)), "n");
	EXPECT_TRUE(valid);
	EXPECT_TRUE(base.has_key(StringName("name"), valid));
	base.get_keyed(3, valid);
	EXPECT_FALSE(valid);

	Object *plain = object;
	const Variant key = "level";
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::OBJECT)(&plain, &key), 1u);
	memdelete(object);

	base.set_keyed("name", "x", valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(base.get_keyed("name", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(base.has_key("name", valid));
	EXPECT_FALSE(valid);

	Object *null_object = nullptr;
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_member_ptr_keyed_checker(Variant::OBJECT)(&null_object, &key), 0u);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Parameter \"obj\" is null.");
}

TEST(VariantKeyAccess, DispatchesOnTheKeysType) {
	bool valid = false;
	EXPECT_EQ(double(Variant(Vector2(3, 4)).get(1.9, &valid)), 4.0);
	EXPECT_TRUE(valid);
	EXPECT_EQ(double(Variant(Vector2(3, 4)).get(-0.5, &valid)), 3.0);
	EXPECT_EQ(double(Variant(Vector2(3, 4)).get("y", &valid)), 4.0);
	EXPECT_EQ(double(Variant(Vector2(3, 4)).get(StringName("x"), &valid)), 3.0);
	EXPECT_EQ(Variant(Array{}).get(Variant(), &valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);

	Variant number = 5;
	number.set(0, 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(int(number), 5);
	Variant vector = Vector3();
	vector.set(true, 1, &valid);
	EXPECT_FALSE(valid);
	vector.set(2, 7, &valid);
	EXPECT_TRUE(valid);
	vector.set(3, 7, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(Vector3(vector), Vector3(0, 0, 7));

	Dictionary dictionary;
	Variant held = dictionary;
	held.set(3, "int key", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(dictionary[3]), "int key");
}

TEST(VariantPropertyList, MembersTextKeysAndObjects) {
	List<PropertyInfo> list;
	Variant(Rect2()).get_property_list(&list);
	ASSERT_EQ(list.size(), 3);
	EXPECT_EQ(list.front()->get().name, "position");
	EXPECT_EQ(list.front()->get().type, Variant::VECTOR2);

	Dictionary dictionary;
	dictionary["a"] = 1.5;
	dictionary[3] = 1;
	list.clear();
	Variant(dictionary).get_property_list(&list);
	ASSERT_EQ(list.size(), 1);
	EXPECT_EQ(list.front()->get().name, "a");
	EXPECT_EQ(list.front()->get().type, Variant::FLOAT);

	TestPropertyObject *object = memnew(TestPropertyObject);
	const Variant held = object;
	list.clear();
	held.get_property_list(&list);
	EXPECT_GE(list.size(), 3);
	memdelete(object);
	list.clear();
	ErrorCapture capture;
	held.get_property_list(&list);
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(capture.get_shown_errors().size(), 1u);
}

} // namespace test_variant_setget_keyed_local
