#include "platform/windows/os_windows.h"

#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/string_print.h"

#include <string>
#include <thread>
#include <vector>

namespace test_os_windows_process_concurrency_local {

using OSWindowsProcessConcurrency = OSWindowsTest;

// Children are started, watched and captured from several threads at once; the
// process map is shared by all of them.
TEST_F(OSWindowsProcessConcurrency, StartWatchAndCaptureFromManyThreads) {
	constexpr int THREADS = 4;
	std::vector<int> codes(THREADS, -2);
	std::vector<std::string> outputs(THREADS);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t] {
			List<String> exit_args;
			exit_args.push_back("exit");
			exit_args.push_back(itos(10 + t));
			OS::ProcessID pid = 0;
			if (os->create_process(ZV_CHILD_HELPER, exit_args, &pid) != OK) {
				return;
			}
			while (os->is_process_running(pid)) {
				os->delay_usec(1000);
			}
			codes[t] = os->get_process_exit_code(pid);
			List<String> echo_args;
			echo_args.push_back("args");
			echo_args.push_back(itos(t));
			String output;
			Mutex output_mutex;
			os->execute(ZV_CHILD_HELPER, echo_args, &output, nullptr, false, &output_mutex);
			outputs[t] = output.utf8().get_data();
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	for (int t = 0; t < THREADS; t++) {
		EXPECT_EQ(codes[t], 10 + t);
		EXPECT_EQ(outputs[t], "[" + std::to_string(t) + "]\n");
	}
}

} // namespace test_os_windows_process_concurrency_local
