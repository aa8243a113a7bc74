#include "core/os/main_loop.h"

#include "core/object/class_db.h"

#include <gtest/gtest.h>

namespace test_main_loop_local {

TEST(MainLoopTest, RegisteredWithConstantsAndSignal) {
	Object *loop = ClassDB::instantiate("MainLoop");
	ASSERT_NE(loop, nullptr);
	MainLoop *main_loop = Object::cast_to<MainLoop>(loop);
	ASSERT_NE(main_loop, nullptr);
	// Nothing overrides the frame operations: they never ask to quit.
	main_loop->initialize();
	EXPECT_FALSE(main_loop->physics_process(1.0 / 60));
	EXPECT_FALSE(main_loop->process(1.0 / 60));
	main_loop->finalize();

	List<String> constants;
	ClassDB::get_integer_constant_list("MainLoop", &constants, true);
	ASSERT_EQ(constants.size(), 12);
	EXPECT_EQ(constants.front()->get(), String("NOTIFICATION_OS_MEMORY_WARNING"));
	EXPECT_EQ(ClassDB::get_integer_constant("MainLoop", "NOTIFICATION_APPLICATION_PIP_MODE_EXITED"), 2020);
	MethodInfo signal;
	ASSERT_TRUE(ClassDB::get_signal("MainLoop", "on_request_permissions_result", &signal));
	ASSERT_EQ(signal.arguments.size(), 2);
	EXPECT_EQ(signal.arguments[1].type, Variant::BOOL);
	memdelete(loop);
}

} // namespace test_main_loop_local
