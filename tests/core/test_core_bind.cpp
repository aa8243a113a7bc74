#include "core/core_bind.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/typed_array.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test_core_bind_local {

Variant bind_call(Object *p_object, const char *p_method, std::initializer_list<Variant> p_args,
				  Callable::CallError *r_error = nullptr) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	const Variant result = p_object->callp(p_method, pointers.data(), int(pointers.size()), error);
	if (r_error) {
		*r_error = error;
	}
	return result;
}

TEST(CoreBindClassDB, AnswersByName) {
	Object *db = ClassDB::instantiate("ClassDB");
	ASSERT_NE(db, nullptr);
	const PackedStringArray classes = bind_call(db, "get_class_list", {});
	EXPECT_TRUE(classes.has("WeakRef"));
	EXPECT_TRUE(bool(bind_call(db, "is_parent_class", {"Thread", "RefCounted"})));
	EXPECT_EQ(int64_t(bind_call(db, "class_get_api_type", {"Object"})), int64_t(ClassDB::API_CORE));
	EXPECT_EQ(int64_t(bind_call(db, "class_get_integer_constant", {"Thread", "PRIORITY_HIGH"})), 2);
	const PackedStringArray priorities = bind_call(db, "class_get_enum_constants", {"Thread", "Priority"});
	EXPECT_EQ(priorities.size(), 3);
	const Array own_methods = bind_call(db, "class_get_method_list", {"Mutex", true});
	EXPECT_EQ(own_methods.size(), 3);
	EXPECT_EQ(String(Dictionary(own_methods[0])["name"]), String("lock"));
	EXPECT_EQ(int64_t(bind_call(db, "class_call_static", {"Thread", "is_main_thread"})), int64_t(false));

	// An instance made by name is owned by the returned value when counted.
	const Variant made = bind_call(db, "instantiate", {"Mutex"});
	ASSERT_NE(made.get_validated_object(), nullptr);
	EXPECT_EQ(static_cast<RefCounted *>(made.get_validated_object())->get_reference_count(), 1);

	Object *plain = memnew(Object);
	EXPECT_EQ(int64_t(bind_call(db, "class_set_property", {Variant(plain), "missing", 1})), int64_t(ERR_UNAVAILABLE));
	ErrorCapture capture;
	Callable::CallError error;
	bind_call(db, "class_call_static", {"Object", "get_class"}, &error);
	bind_call(db, "class_call_static", {"Object", "nothing"}, &error);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Method is not static.", "Cannot find static method."}));
	bind_call(db, "class_call_static", {"Object"}, &error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	memdelete(plain);
	memdelete(db);
}

TEST(CoreBindSemaphore, PostsAndCompatibilityForm) {
	Ref<CoreBind::Semaphore> semaphore;
	semaphore.instantiate();
	EXPECT_FALSE(semaphore->try_wait());
	bind_call(semaphore.ptr(), "post", {});
	EXPECT_TRUE(semaphore->try_wait());
	bind_call(semaphore.ptr(), "post", {2});
	EXPECT_TRUE(semaphore->try_wait());
	EXPECT_TRUE(semaphore->try_wait());
	EXPECT_FALSE(semaphore->try_wait());
	ErrorCapture capture;
	semaphore->post(0);
	EXPECT_EQ(capture.get_errors().size(), 1u);

	MethodBind *current = ClassDB::get_method("Semaphore", "post");
	bool exists = false;
	// The earlier signature: no arguments, no result.
	MethodBind *old = ClassDB::get_method_with_compatibility("Semaphore", "post", 0xBFDD6D64, &exists);
	ASSERT_NE(old, nullptr);
	EXPECT_NE(old, current);
	Callable::CallError error;
	old->call(semaphore.ptr(), nullptr, 0, error);
	EXPECT_TRUE(semaphore->try_wait());
}

TEST(CoreBindMutex, IsRecursive) {
	Ref<CoreBind::Mutex> mutex;
	mutex.instantiate();
	mutex->lock();
	EXPECT_TRUE(mutex->try_lock());
	mutex->unlock();
	mutex->unlock();
}

// Returns 42 through a custom callable, after an optional wait.
class CoreBindTask : public Object {
	ZVCLASS(CoreBindTask, Object);

public:
	std::atomic<bool> *release = nullptr;
	std::atomic<bool> done{false};

	Variant run(const Variant **, int, Callable::CallError &r_error) {
		while (release && !release->load()) {
			std::this_thread::yield();
		}
		r_error.error = Callable::CallError::CALL_OK;
		done.store(true);
		return 42;
	}

protected:
	static void _bind_methods();
};

void CoreBindTask::_bind_methods() {
	ClassDB::bind_vararg_method("run", &CoreBindTask::run, MethodInfo("run"));
}

class CoreBindThreadConcurrency : public ::testing::Test {};

TEST_F(CoreBindThreadConcurrency, StartsWaitsAndKeepsTheResult) {
	CoreBindTask *task = memnew(CoreBindTask);
	Ref<CoreBind::Thread> thread;
	thread.instantiate();
	EXPECT_EQ(thread->get_id(), String("0"));
	ASSERT_EQ(thread->start(Callable(task, "run")), OK);
	EXPECT_TRUE(thread->is_started());
	{
		ErrorCapture capture;
		EXPECT_EQ(thread->start(Callable(task, "run")), ERR_ALREADY_IN_USE);
	}
	EXPECT_EQ(int64_t(thread->wait_to_finish()), 42);
	EXPECT_FALSE(thread->is_started());
	EXPECT_FALSE(thread->is_alive());
	EXPECT_EQ(thread->get_reference_count(), 1);
	memdelete(task);
}

// The last reference goes while the call runs: the object is freed at once
// and the finishing call must not write its result into it.
TEST_F(CoreBindThreadConcurrency, FreedWhileRunning) {
	std::atomic<bool> release{false};
	CoreBindTask *task = memnew(CoreBindTask);
	task->release = &release;
	ObjectID id;
	{
		Ref<CoreBind::Thread> thread;
		thread.instantiate();
		id = thread->get_instance_id();
		ASSERT_EQ(thread->start(Callable(task, "run")), OK);
		while (thread->get_reference_count() > 1) {
			std::this_thread::yield();
		}
	}
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	release.store(true);
	while (!task->done.load()) {
		std::this_thread::yield();
	}
	memdelete(task);
}

} // namespace test_core_bind_local
