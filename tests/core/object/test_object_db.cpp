#include "core/object/object.h"

#include "core/object/ref_counted.h"
#include "core/os/os.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_object_db_local {

// Looks an object up from inside the report: under a registry lock held
// while reporting, this would never return.
void object_db_lookup_handler(void *p_userdata, const char *, const char *, int, const char *, const char *, bool,
							  ErrorType) {
	ObjectDB::get_instance(*static_cast<ObjectID *>(p_userdata));
}

// The registry is shared by the whole test program; its clean-up runs in a child process.
TEST(ObjectDBDeathTest, CleanupReportsLeaksWithoutHoldingTheLock) {
	EXPECT_EXIT(
			{
				OS *os = OS::get_singleton() ? OS::get_singleton() : new CaptureOS;
				os->set_stdout_verbose(true);
				Object *leaked = memnew(Object);
				RefCounted *counted = memnew(RefCounted);
				counted->init_ref();
				ObjectID id = leaked->get_instance_id();
				ErrorCapture capture;
				ErrorHandlerRecord lookup;
				lookup.errfunc = object_db_lookup_handler;
				lookup.userdata = &id;
				add_error_handler(&lookup);
				const uint32_t count = ObjectDB::get_object_count();
				ObjectDB::cleanup();
				remove_error_handler(&lookup);
				const std::string warning =
						std::to_string(count) +
						" ObjectDB instances were leaked at exit (run with `--verbose` for details).";
				const std::vector<std::string> printed = capture.get_printed_texts();
				const std::string counted_line =
						"Leaked instance: RefCounted:" + std::to_string(uint64_t(counted->get_instance_id())) +
						" - Reference count: 1";
				bool listed = false;
				for (const std::string &line : printed) {
					listed = listed || line.find(counted_line) != std::string::npos;
				}
				const std::vector<std::string> shown = capture.get_shown_errors();
				const bool ok = !shown.empty() && shown[0] == warning && listed;
				if (!ok) {
					fprintf(stderr, "leak report differs\n");
				}
				std::_Exit(ok ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

} // namespace test_object_db_local
