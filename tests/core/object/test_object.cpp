#include "core/object/object.h"
#include "core/object/ref_counted.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_object_local {

TEST(ObjectDB, FindsLiveObjectsOnly) {
	Object *object = memnew(Object);
	const ObjectID id = object->get_instance_id();
	ASSERT_TRUE(id.is_valid());
	EXPECT_FALSE(id.is_ref_counted());
	EXPECT_EQ(ObjectDB::get_instance(id), object);

	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST(ObjectDB, ReusedSlotGetsANewValidator) {
	Object *first = memnew(Object);
	const ObjectID stale = first->get_instance_id();
	memdelete(first);
	Object *second = memnew(Object);
	const ObjectID fresh = second->get_instance_id();

	EXPECT_EQ(uint64_t(fresh) & ObjectDB::SLOT_MASK, uint64_t(stale) & ObjectDB::SLOT_MASK);
	EXPECT_NE(fresh, stale);
	EXPECT_EQ(ObjectDB::get_instance(stale), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(fresh), second);
	memdelete(second);
}

TEST(ObjectDB, CountsRegisteredObjects) {
	const uint32_t before = ObjectDB::get_object_count();
	Object *a = memnew(Object);
	Object *b = memnew(Object);
	EXPECT_EQ(ObjectDB::get_object_count(), before + 2);
	memdelete(a);
	memdelete(b);
	EXPECT_EQ(ObjectDB::get_object_count(), before);
}

TEST(ObjectDB, OutOfRangeSlotIsReported) {
	ErrorCapture capture;
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(ObjectDB::SLOT_MASK)), nullptr);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"slot >= slot_max\" is true. Returning: nullptr");
}

TEST(Object, TextNamesClassAndId) {
	Object *object = memnew(Object);
	const String expected = "<Object#" + String::num_uint64(uint64_t(object->get_instance_id())) + ">";
	EXPECT_EQ(object->to_string(), expected);

	Callable::CallError error;
	EXPECT_EQ(object->callp(StringName("anything"), nullptr, 0, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	memdelete(object);
}

TEST(RefCounted, IdCarriesTheMarkAndFirstReferenceIsAdopted) {
	RefCounted *counted = memnew(RefCounted);
	EXPECT_TRUE(counted->is_ref_counted());
	EXPECT_TRUE(counted->get_instance_id().is_ref_counted());
	EXPECT_EQ(counted->get_reference_count(), 1);

	EXPECT_TRUE(counted->init_ref());
	EXPECT_EQ(counted->get_reference_count(), 1);
	EXPECT_TRUE(counted->init_ref());
	EXPECT_EQ(counted->get_reference_count(), 2);
	EXPECT_TRUE(counted->reference());
	EXPECT_EQ(counted->get_reference_count(), 3);

	EXPECT_FALSE(counted->unreference());
	EXPECT_FALSE(counted->unreference());
	EXPECT_TRUE(counted->unreference());
	// A dying object refuses every new reference.
	EXPECT_FALSE(counted->reference());
	EXPECT_FALSE(counted->init_ref());
	memdelete(counted);
}

} // namespace test_object_local
