#include "core/object/ref_counted.h"

#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace test_ref_counted_local {

// Counts destructions in a counter the test owns.
class RcProbe : public RefCounted {
	ZVCLASS(RcProbe, RefCounted);

public:
	std::atomic<int> *destroyed = nullptr;
	~RcProbe() override {
		if (destroyed) {
			destroyed->fetch_add(1);
		}
	}
};

TEST(RefHandle, CountsAndDeletesOnce) {
	std::atomic<int> destroyed{0};
	RcProbe *probe = memnew(RcProbe);
	probe->destroyed = &destroyed;
	{
		Ref<RcProbe> first(probe);
		EXPECT_EQ(probe->get_reference_count(), 1);
		Ref<RcProbe> second = first;
		EXPECT_EQ(probe->get_reference_count(), 2);
		Ref<RefCounted> base = second;
		EXPECT_EQ(probe->get_reference_count(), 3);
		const Ref<RcProbe> &same = second;
		second = same;
		EXPECT_EQ(probe->get_reference_count(), 3);
		Ref<WeakRef> wrong = base;
		EXPECT_TRUE(wrong.is_null());
	}
	EXPECT_EQ(destroyed.load(), 1);
}

TEST(WeakRefTest, ResolvesOnlyLiveTargets) {
	Ref<WeakRef> weak;
	weak.instantiate();
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);

	Object *plain = memnew(Object);
	weak->set_obj(plain);
	EXPECT_EQ(weak->get_ref().get_validated_object(), plain);
	memdelete(plain);
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);

	Ref<RcProbe> counted;
	counted.instantiate();
	weak->set_ref(counted);
	{
		const Variant held = weak->get_ref();
		EXPECT_EQ(held.get_validated_object(), counted.ptr());
		EXPECT_EQ(counted->get_reference_count(), 2);
	}
	EXPECT_EQ(counted->get_reference_count(), 1);
	const ObjectID id = counted->get_instance_id();
	counted.unref();
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);

	// The script-facing form.
	EXPECT_EQ(weak->call("get_ref").get_type(), Variant::NIL);
	EXPECT_TRUE(ClassDB::is_parent_class("WeakRef", "RefCounted"));
}

class RefCountedConcurrency : public ::testing::Test {};

// Many threads copy and drop references to one object; it dies exactly once,
// when the last goes.
TEST_F(RefCountedConcurrency, CopiesOnManyThreads) {
	std::atomic<int> destroyed{0};
	RcProbe *probe = memnew(RcProbe);
	probe->destroyed = &destroyed;
	Ref<RcProbe> shared(probe);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([shared] {
			for (int i = 0; i < 2000; i++) {
				Ref<RcProbe> copy = shared;
				Ref<RcProbe> again(copy);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(shared->get_reference_count(), 1);
	shared.unref();
	EXPECT_EQ(destroyed.load(), 1);
}

// One thread drops the last reference while others resolve weak references:
// a resolved object is always alive for as long as the result holds it.
TEST_F(RefCountedConcurrency, WeakRefWhileTheLastReferenceGoes) {
	for (int round = 0; round < 50; round++) {
		std::atomic<int> destroyed{0};
		RcProbe *probe = memnew(RcProbe);
		probe->destroyed = &destroyed;
		Ref<RcProbe> owner(probe);
		Ref<WeakRef> weak;
		weak.instantiate();
		weak->set_ref(owner);
		std::atomic<bool> go{false};
		std::atomic<int> resolved{0};
		std::vector<std::thread> readers;
		for (int t = 0; t < 3; t++) {
			readers.emplace_back([&] {
				while (!go.load()) {
				}
				for (int i = 0; i < 50; i++) {
					const Variant held = weak->get_ref();
					if (RcProbe *object = Object::cast_to<RcProbe>(held.get_validated_object())) {
						EXPECT_GE(object->get_reference_count(), 1);
						resolved.fetch_add(1);
					}
				}
			});
		}
		go.store(true);
		owner.unref();
		for (std::thread &reader : readers) {
			reader.join();
		}
		EXPECT_EQ(destroyed.load(), 1);
		EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);
	}
}

// The script hears of a count going from 1 to 2 and falling to 1 or 0, and
// may keep the object alive when it falls to 0.
TEST(RefCountedScript, TheScriptHearsTransitionsAndMayKeepTheObject) {
	Ref<TableScript> script;
	script.instantiate();
	Ref<RcProbe> first;
	first.instantiate();
	first->set_script(Variant(script.ptr()));
	TableScriptInstance *instance = static_cast<TableScriptInstance *>(first->get_script_instance());
	ASSERT_NE(instance, nullptr);
	const int increments = instance->increments;
	const int decrements = instance->decrements;
	{
		Ref<RcProbe> second = first;
		Ref<RcProbe> third = first;
		EXPECT_EQ(instance->increments, increments + 1);
		EXPECT_EQ(instance->decrements, decrements);
	}
	EXPECT_EQ(instance->decrements, decrements + 1);

	std::atomic<int> destroyed{0};
	first->destroyed = &destroyed;
	instance->keep_alive = true;
	RcProbe *kept = first.ptr();
	first.unref();
	EXPECT_EQ(destroyed.load(), 0);
	EXPECT_EQ(instance->decrements, decrements + 2);
	memdelete(kept);
	EXPECT_EQ(destroyed.load(), 1);
}

} // namespace test_ref_counted_local
