#include "core/object/class_db.h"

#include "core/object/ref_counted.h"
#include "core/os/thread.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_class_db_local {

class DbShape : public Object {
	ZVCLASS(DbShape, Object);

protected:
	static void _bind_methods() { ClassDB::add_signal("DbShape", MethodInfo("resized")); }
};

class DbCircle : public DbShape {
	ZVCLASS(DbCircle, DbShape);

protected:
	static void _bind_methods() {
		ClassDB::add_signal("DbCircle", MethodInfo("rolled", PropertyInfo(Variant::INT, "turns")));
	}
};

// Declares no binding function of its own: DbShape's must not run twice.
class DbSquare : public DbShape {
	ZVCLASS(DbSquare, DbShape);
};

class DbAbstract : public Object {
	ZVCLASS(DbAbstract, Object);
};

class DbHidden : public Object {
	ZVCLASS(DbHidden, Object);
};

class DbCounted : public RefCounted {
	ZVCLASS(DbCounted, RefCounted);
};

class DbNeverRegistered : public DbShape {
	ZVCLASS(DbNeverRegistered, DbShape);
};

class ClassDBTest : public ::testing::Test {
protected:
	// Classes bind their signals on the main thread only.
	static void SetUpTestSuite() {
		Thread::make_main_thread();
		ClassDB::register_class<DbShape>();
		ClassDB::register_class<DbCircle>();
		ClassDB::register_class<DbSquare>();
		ClassDB::register_abstract_class<DbAbstract>();
		ClassDB::register_internal_class<DbHidden>();
		ClassDB::register_class<DbCounted>();
		ClassDB::add_compatibility_class("DbOldCircle", "DbCircle");
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }
};

TEST_F(ClassDBTest, Ancestry) {
	struct Case {
		const char *cls;
		const char *ancestor;
		bool expected;
	};
	const Case cases[] = {
			{"DbCircle", "DbCircle", true}, {"DbCircle", "DbShape", true},	  {"DbCircle", "Object", true},
			{"DbShape", "DbCircle", false}, {"DbSquare", "DbCircle", false},  {"DbCounted", "RefCounted", true},
			{"DbMissing", "Object", false}, {"DbCircle", "DbMissing", false},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(ClassDB::is_parent_class(c.cls, c.ancestor), c.expected) << c.cls << " / " << c.ancestor;
	}
	EXPECT_TRUE(ClassDB::class_exists("DbCircle"));
	EXPECT_TRUE(ClassDB::class_exists("RefCounted"));
	EXPECT_FALSE(ClassDB::class_exists("DbMissing"));
	EXPECT_EQ(ClassDB::get_parent_class("DbCircle"), StringName("DbShape"));
	EXPECT_EQ(ClassDB::get_parent_class("Object"), StringName());
	EXPECT_EQ(ClassDB::get_zvtype("DbCircle")->get_name_hierarchy().size(), 3);
}

TEST_F(ClassDBTest, UnknownClassQueriesReport) {
	ErrorCapture capture;
	EXPECT_EQ(ClassDB::get_parent_class("DbMissing"), StringName());
	EXPECT_EQ(ClassDB::get_api_type("DbMissing"), ClassDB::API_NONE);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Cannot get class 'DbMissing'.", "Cannot get class 'DbMissing'."}));
}

TEST_F(ClassDBTest, InstantiateCreatesTheNamedClass) {
	Object *circle = ClassDB::instantiate("DbCircle");
	ASSERT_NE(circle, nullptr);
	EXPECT_EQ(circle->get_class(), String("DbCircle"));
	EXPECT_TRUE(circle->is_class_ptr(DbShape::get_class_ptr_static()));
	EXPECT_TRUE(circle->is_class_ptr(Object::get_class_ptr_static()));
	EXPECT_FALSE(circle->is_class_ptr(DbSquare::get_class_ptr_static()));
	memdelete(circle);

	Object *old = ClassDB::instantiate("DbOldCircle");
	ASSERT_NE(old, nullptr);
	EXPECT_EQ(old->get_class(), String("DbCircle"));
	memdelete(old);
}

TEST_F(ClassDBTest, TakeFirstReferenceAdoptsTheCount) {
	Object *counted = ClassDB::_instantiate_internal("DbCounted", true, true);
	ASSERT_NE(counted, nullptr);
	RefCounted *ref = static_cast<RefCounted *>(counted);
	EXPECT_EQ(ref->get_reference_count(), 1);
	EXPECT_TRUE(ref->unreference());
	memdelete(ref);
}

TEST_F(ClassDBTest, InstantiationRefusals) {
	struct Case {
		const char *cls;
		const char *message;
	};
	const Case cases[] = {
			{"DbMissing", "Cannot get class 'DbMissing'."},
			{"DbHidden", "Class 'DbHidden' isn't exposed."},
			{"DbAbstract", "Class 'DbAbstract' or its base class cannot be instantiated."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(ClassDB::instantiate(c.cls), nullptr) << c.cls;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message});
	}
	EXPECT_FALSE(ClassDB::can_instantiate("DbAbstract"));
	EXPECT_TRUE(ClassDB::can_instantiate("DbSquare"));
}

TEST_F(ClassDBTest, SignalsAreInheritedAndBoundOnce) {
	EXPECT_TRUE(ClassDB::has_signal("DbCircle", "resized"));
	EXPECT_TRUE(ClassDB::has_signal("DbCircle", "resized", true));
	EXPECT_TRUE(ClassDB::has_signal("DbSquare", "resized"));
	EXPECT_FALSE(ClassDB::has_signal("DbShape", "rolled"));
	EXPECT_FALSE(ClassDB::has_signal("DbMissing", "resized"));

	List<MethodInfo> own;
	ClassDB::get_signal_list("DbCircle", &own, true);
	ASSERT_EQ(own.size(), 1);
	EXPECT_EQ(own.front()->get().name, String("rolled"));
	List<MethodInfo> all;
	ClassDB::get_signal_list("DbCircle", &all);
	std::vector<std::string> all_names;
	for (const MethodInfo &info : all) {
		all_names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(all_names, (std::vector<std::string>{"script_changed", "property_list_changed", "resized", "rolled"}));

	MethodInfo rolled;
	ASSERT_TRUE(ClassDB::get_signal("DbCircle", "rolled", &rolled));
	ASSERT_EQ(rolled.arguments.size(), 1);
	EXPECT_EQ(rolled.arguments[0].name, String("turns"));
	EXPECT_FALSE(ClassDB::get_signal("DbShape", "rolled", &rolled));
}

TEST_F(ClassDBTest, SignalDeclarationRefusals) {
	ErrorCapture capture;
	// DbShape is sealed once a subclass initialised; DbCircle may not redefine an inherited signal.
	ClassDB::add_signal("DbShape", MethodInfo("late"));
	EXPECT_FALSE(ClassDB::has_signal("DbShape", "late"));
	ClassDB::add_signal("DbCircle", MethodInfo("resized"));
	ClassDB::add_signal("DbMissing", MethodInfo("x"));
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_EQ(shown[1], "Class 'DbCircle' already has signal 'resized'.");
	EXPECT_EQ(shown[2], "Cannot get class \"DbMissing\".");
}

TEST_F(ClassDBTest, DuplicateClassIsRefused) {
	ErrorCapture capture;
	ClassDB::_add_class(DbShape::get_zvtype_static(), Object::get_zvtype_static());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Class 'DbShape' already exists."});
	EXPECT_TRUE(ClassDB::is_parent_class("DbShape", "Object"));
}

TEST_F(ClassDBTest, FirstInstanceRegistersAnUnregisteredClass) {
	Object *object = memnew(DbNeverRegistered);
	EXPECT_TRUE(ClassDB::class_exists("DbNeverRegistered"));
	EXPECT_TRUE(ClassDB::is_parent_class("DbNeverRegistered", "DbShape"));
	EXPECT_FALSE(ClassDB::can_instantiate("DbNeverRegistered"));
	memdelete(object);
}

TEST(ClassDBDeathTest, ReadLockCannotBeUpgraded) {
	EXPECT_DEATH(
			{
				ClassDB::Locker::Lock read_lock(ClassDB::Locker::STATE_READ);
				ClassDB::add_signal("Object", MethodInfo("never"));
			},
			"Lock can't be upgraded from read to write.");
}

// A guard that took nothing leaves the state of the guard that holds the lock.
TEST(ClassDBLock, NestedGuardRestoresTheOuterState) {
	{
		ClassDB::Locker::Lock write_lock(ClassDB::Locker::STATE_WRITE);
		{
			ClassDB::Locker::Lock inner(ClassDB::Locker::STATE_READ);
			EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_WRITE);
		}
		EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_WRITE);
		// A read after the nested guard must not take the lock shared under the exclusive hold.
		EXPECT_TRUE(ClassDB::class_exists("Object"));
		EXPECT_NE(ClassDB::get_method("Object", "get_class"), nullptr);
		EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_WRITE);
	}
	EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_UNLOCKED);
	{
		ClassDB::Locker::Lock read_lock(ClassDB::Locker::STATE_READ);
		EXPECT_TRUE(ClassDB::class_exists("RefCounted"));
		EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_READ);
	}
	EXPECT_EQ(ClassDB::Locker::get_state(), ClassDB::Locker::STATE_UNLOCKED);
}

TEST(ClassDBQueries, ClassListsAndInheritance) {
	LocalVector<StringName> classes;
	classes.push_back("zz_first");
	ClassDB::get_class_list(classes);
	ASSERT_GT(classes.size(), 3u);
	EXPECT_EQ(classes[0], StringName("zz_first"));
	for (uint32_t i = 2; i < classes.size(); i++) {
		EXPECT_TRUE(String(classes[i - 1]) < String(classes[i]));
	}
	LocalVector<StringName> below_counted;
	ClassDB::get_inheriters_from_class("RefCounted", below_counted);
	EXPECT_TRUE(below_counted.has(StringName("WeakRef")));
	EXPECT_FALSE(below_counted.has(StringName("RefCounted")));
	List<StringName> direct;
	ClassDB::get_direct_inheriters_from_class("Object", &direct);
	EXPECT_NE(direct.find(StringName("RefCounted")), nullptr);
	EXPECT_EQ(direct.find(StringName("WeakRef")), nullptr);

	// Methods: own only, or own then inherited.
	List<MethodInfo> own;
	ClassDB::get_method_list("WeakRef", &own, true);
	ASSERT_EQ(own.size(), 1);
	EXPECT_EQ(own.front()->get().name, String("get_ref"));
	List<MethodInfo> all;
	ClassDB::get_method_list("WeakRef", &all);
	EXPECT_EQ(all.size(), 1 + 4 + 49);
	EXPECT_TRUE(ClassDB::has_method("WeakRef", "connect"));
	EXPECT_FALSE(ClassDB::has_method("WeakRef", "connect", true));
	bool valid = false;
	EXPECT_EQ(ClassDB::get_method_argument_count("WeakRef", "connect", &valid), 3);
	EXPECT_TRUE(valid);
	EXPECT_EQ(ClassDB::get_method_argument_count("WeakRef", "connect", &valid, true), 0);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(ClassDB::has_integer_constant("WeakRef", "CONNECT_ONE_SHOT"));
	EXPECT_FALSE(ClassDB::has_integer_constant("WeakRef", "CONNECT_ONE_SHOT", true));
	EXPECT_TRUE(ClassDB::has_enum("WeakRef", "ConnectFlags"));
	EXPECT_FALSE(ClassDB::has_enum("WeakRef", "ConnectFlags", true));
	List<StringName> flags;
	ClassDB::get_enum_constants("Object", "ConnectFlags", &flags);
	EXPECT_EQ(flags.size(), 5);
	EXPECT_EQ(flags.front()->get(), StringName("CONNECT_DEFERRED"));
}

// The structures the core registers for extensions, and a name it does not know.
TEST(ClassDBNativeStructs, SizesAndDeclarations) {
	struct Case {
		const char *name;
		uint64_t size;
		const char *code;
	};
	const Case cases[] = {
			{"ObjectID", 8, "uint64_t id = 0"},
			{"AudioFrame", 8, "float left;float right"},
			{"ScriptLanguageExtensionProfilingInfo", 40,
			 "StringName signature;uint64_t call_count;uint64_t total_time;uint64_t self_time"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(ClassDB::get_native_struct_size(c.name), c.size) << c.name;
		EXPECT_EQ(ClassDB::get_native_struct_code(c.name), c.code) << c.name;
	}
	ErrorCapture capture;
	EXPECT_EQ(ClassDB::get_native_struct_size("Missing"), 0u);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"!native_structs.has(p_name)\" is true. Returning: 0");
}

} // namespace test_class_db_local
