#include "core/os/os.h"

#include "core/config/project_settings.h"
#include "core/io/logger.h"
#include "core/io/remote_filesystem_client.h"
#include "core/io/tcp_server.h"
#include "core/math/rect2.h"
#include "core/object/script_backtrace.h"
#include "core/os/memory.h"
#include "core/os/midi_driver.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_os_local {

String text_of(const Variant &p_value) {
	return p_value;
}

// Records what the base class forwards to the process operation.
class ProcessRecordingOS : public CaptureOS {
public:
	struct Call {
		String path;
		int argument_count = 0;
		bool has_child_slot = false;
		bool open_console = true;
	};
	std::vector<Call> calls;

	Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id,
						 bool p_open_console) override {
		calls.push_back({p_path, p_arguments.size(), r_child_id != nullptr, p_open_console});
		return OK;
	}
};

class FakeMIDIDriver : public MIDIDriver {
public:
	int opened = 0;
	int closed = 0;

	Error open() override {
		opened++;
		connected_input_names.push_back("Keys");
		return OK;
	}
	void close() override { closed++; }
};

bool writes_to_file(const std::filesystem::path &p_path) {
	std::ofstream out(p_path);
	out << "x";
	return bool(out);
}

TEST(OS, SafeDirNames) {
	struct Case {
		const char *name;
		bool allow_paths;
		const char *expected;
	};
	const Case cases[] = {
			{"a:b", false, "a-b"},		   {"  x.  ", false, "x"},
			{".", false, "dot"},		   {".", true, ""},
			{"..", false, "twodots"},	   {"..", true, "-"},
			{"a/../b", true, "a/-/b"},	   {"a/../b", false, "a-..-b"},
			{"name...", false, "name"},	   {"name...", true, "name-"},
			{"a\\b//c", true, "a/b/c"},	   {"a///b", true, "a//b"},
			{"a/b\\c", false, "a-b-c"},	   {"*?\"<>|", false, "------"},
			{"My Game", false, "My Game"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.name) + (c.allow_paths ? " (paths)" : ""));
		EXPECT_EQ(OS::get_safe_dir_name(c.name, c.allow_paths), String(c.expected));
	}
}

TEST(OS, UserDataDirFollowsTheApplicationSettings) {
	struct Case {
		const char *name;
		bool use_custom;
		const char *custom;
		const char *expected;
	};
	const Case cases[] = {
			{"My Game", false, "", "data/zorva/app_userdata/My Game"},
			{"a:b", false, "", "data/zorva/app_userdata/a-b"},
			{"", false, "", "data/zorva/app_userdata/[unnamed project]"},
			{" ... ", false, "", "data/zorva/app_userdata/[unnamed project]"},
			{"", true, "Studio", "data/zorva/app_userdata/[unnamed project]"},
			{"My Game", false, "Studio", "data/zorva/app_userdata/My Game"},
			{"My Game", true, "", "data/My Game"},
			{"My Game", true, "Studio/Game", "data/Studio/Game"},
			{"My Game", true, "Studio\\a:b", "data/Studio/a-b"},
			{"My Game", true, "..", "data/-"},
			{"My Game", true, " . ", "data/My Game"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.name) + " | " + c.custom);
		CaptureOS os;
		os.data_dir = "data";
		ProjectSettings settings;
		settings.set_setting("application/config/name", c.name);
		settings.set_setting("application/config/use_custom_user_dir", c.use_custom);
		settings.set_setting("application/config/custom_user_dir_name", c.custom);
		EXPECT_EQ(os.get_user_data_dir(), String(c.expected));
	}
}

TEST(OS, FeatureTags) {
	CaptureOS os;
	ProjectSettings settings;
	settings.set_setting("_custom_features", "demo,nothreads");
	os.platform_features.push_back("pc");
	os.set_has_server_feature_callback([](const String &p_feature) { return p_feature == "vulkan"; });

	struct Case {
		const char *feature;
		bool expected;
	};
	const Case cases[] = {
			{"testos", true},  {"TestOS", false}, {"template", true},	{"template_release", true},
			{"release", true}, {"single", true},  {"64", true},			{"x86_64", true},
			{"x86", true},	   {"threads", true}, {"nothreads", false}, {"editor", false},
			{"movie", false},  {"pc", true},	  {"vulkan", true},		{"demo", true},
			{"debug", false},  {"", false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.feature);
		EXPECT_EQ(os.has_feature(c.feature), c.expected);
	}
	os.set_writing_movie(true);
	EXPECT_TRUE(os.has_feature("movie"));
}

TEST(OS, FeatureTagsWithoutProjectSettingsOrServers) {
	CaptureOS os;
	EXPECT_FALSE(os.has_feature("demo"));
	EXPECT_FALSE(os.has_feature("vulkan"));
	EXPECT_TRUE(os.has_feature("threads"));
}

TEST(OS, BaseDefaults) {
	ProcessRecordingOS os;
	void *handle = nullptr;
	EXPECT_EQ(os.get_stdin_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(os.get_stdout_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(os.get_stderr_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(int(OS::STD_HANDLE_UNKNOWN), 4);
	EXPECT_EQ(os.open_dynamic_library("lib.so", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.close_dynamic_library(handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "f", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.shell_open("https://example.org"), ERR_UNAVAILABLE);
	EXPECT_EQ(os.move_to_trash("x"), FAILED);
	EXPECT_EQ(os.get_process_id(), -1);
	EXPECT_EQ(os.get_model_name(), String("GenericDevice"));
	EXPECT_EQ(os.get_locale(), String("en"));
	EXPECT_EQ(os.get_engine_dir_name(), String("zorva"));
	EXPECT_EQ(os.get_config_dir(), String("."));
	EXPECT_EQ(os.get_cache_dir(), String("."));
	EXPECT_EQ(os.get_temp_dir(), String("."));
	EXPECT_EQ(os.get_system_dir(OS::SYSTEM_DIR_MUSIC), String("."));
	EXPECT_EQ(os.expand_home_path("~/x"), String("~/x"));
	EXPECT_EQ(os.get_unix_time(), 0.0);
	EXPECT_EQ(os.get_platform_identifier(), String("testos"));
	EXPECT_EQ(os.get_version_alias(), os.get_version());
	EXPECT_TRUE(os.is_userfs_persistent());
	EXPECT_FALSE(os.is_sandboxed());
	EXPECT_TRUE(os.request_permission("camera"));
	EXPECT_TRUE(os.request_permissions());
	EXPECT_TRUE(os.get_granted_permissions().is_empty());
	EXPECT_TRUE(os.get_system_fonts().is_empty());
	EXPECT_TRUE(os.get_system_ca_certificates().is_empty());
	EXPECT_FALSE(os.is_gpu_power_saving_preferred());
	EXPECT_EQ(os.get_static_memory_usage(), 0u);
	EXPECT_EQ(os.get_static_memory_peak_usage(), 0u);
	EXPECT_TRUE(os.string_to_multibyte("cp1252", "x").is_empty());
	EXPECT_TRUE(os.multibyte_to_string("cp1252", Vector<uint8_t>()).is_empty());
	EXPECT_EQ(os.get_low_processor_usage_mode_sleep_usec(), 10000);
	EXPECT_FALSE(os.is_in_low_processor_usage_mode());
	EXPECT_GE(os.get_processor_count(), 1);
	EXPECT_EQ(os.get_default_thread_pool_size(), os.get_processor_count());
	os.set_exit_status(3);
	EXPECT_EQ(os.get_exit_status(), 3);
}

TEST(OS, PlatformStringsUseTheGenericWording) {
	struct Case {
		int id;
		const char *expected;
		const char *message; // The report of an unknown identifier, if any.
	};
	const Case cases[] = {
			{OS::PLATFORM_STRING_OPEN_IN_FILE_MANAGER, "Open in File Manager", nullptr},
			{OS::PLATFORM_STRING_SHOW_IN_FILE_MANAGER, "Show in File Manager", nullptr},
			{2, "", "Couldn't find a string for platform string: 2."},
			{-1, "", "Couldn't find a string for platform string: -1."},
	};
	CaptureOS os;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.id);
		ErrorCapture capture;
		EXPECT_EQ(os.get_platform_string(OS::PlatformString(c.id)), String(c.expected));
		const std::vector<CapturedError> errors = capture.get_errors();
		if (!c.message) {
			EXPECT_TRUE(errors.empty());
			continue;
		}
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Method/function failed. Returning: \"\"");
		EXPECT_EQ(errors[0].message, c.message);
	}
}

TEST(OS, InstancesAndProgramsStartThroughCreateProcess) {
	ProcessRecordingOS os;
	List<String> user_args;
	List<String> args;
	args.push_back("--verbose");
	args.push_back("--path");
	os.set_command_line("/opt/z\xc3\xb6rva/zorva_runtime", args, user_args);
	OS::ProcessID child = 0;
	EXPECT_EQ(os.create_instance(args, &child), OK);
	EXPECT_EQ(os.open_with_program("/usr/bin/viewer", args), OK);

	EXPECT_EQ(os.get_executable_path(), String(U"/opt/z\u00f6rva/zorva_runtime"));
	EXPECT_EQ(os.get_cmdline_args().size(), 2);
	EXPECT_TRUE(os.get_cmdline_user_args().is_empty());
	ASSERT_EQ(os.calls.size(), 2u);
	EXPECT_EQ(os.calls[0].path, os.get_executable_path());
	EXPECT_EQ(os.calls[0].argument_count, 2);
	EXPECT_TRUE(os.calls[0].has_child_slot);
	EXPECT_FALSE(os.calls[0].open_console);
	EXPECT_EQ(os.calls[1].path, String("/usr/bin/viewer"));
	EXPECT_FALSE(os.calls[1].has_child_slot);
	EXPECT_FALSE(os.calls[1].open_console);
}

TEST(OS, MidiWithoutDriverIsReported) {
	CaptureOS os;
	ErrorCapture capture;
	EXPECT_TRUE(os.get_connected_midi_inputs().is_empty());
	os.open_midi_inputs();
	os.close_midi_inputs();
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Method/function failed. Returning: list");
	EXPECT_EQ(errors[0].message, "MIDI input isn't supported on TestOS.");
	EXPECT_EQ(errors[1].error, "MIDI input isn't supported on TestOS.");
	EXPECT_EQ(errors[2].error, "MIDI input isn't supported on TestOS.");
}

TEST(OS, MidiReachesTheDriver) {
	CaptureOS os;
	FakeMIDIDriver driver;
	ErrorCapture capture;
	os.open_midi_inputs();
	const Vector<String> inputs = os.get_connected_midi_inputs();
	os.close_midi_inputs();
	ASSERT_EQ(inputs.size(), 1);
	EXPECT_EQ(inputs[0], String("Keys"));
	EXPECT_EQ(driver.opened, 1);
	EXPECT_EQ(driver.closed, 1);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(OS, AlertWritesTitleAndTextToStandardError) {
	CaptureOS os;
	testing::internal::CaptureStderr();
	os.alert("Something broke", "Oops");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oops: Something broke\n");
}

TEST(OS, PrintOperationsFollowTheStreamSwitches) {
	CaptureOS os;
	os.set_stdout_enabled(false);
	os.print("%s\n", "hidden");
	os.printerr("%s\n", "shown");
	os.set_stdout_enabled(true);
	os.set_stderr_enabled(false);
	os.printerr("%s\n", "hidden");
	os.print_error("f", "a.cpp", 1, "hidden", "", false, ERROR_TYPE_ERROR, {});
	os.print("%d", 7);
	EXPECT_EQ(os.logger->get_texts(false), std::vector<std::string>{"7"});
	EXPECT_EQ(os.logger->get_texts(true), std::vector<std::string>{"shown\n"});
	EXPECT_TRUE(os.logger->get_reports().empty());
}

TEST(OS, SingletonLivesWithTheObject) {
	{
		CaptureOS os;
		EXPECT_EQ(OS::get_singleton(), &os);
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
}

class OSUserDataTest : public TempDirTest {
protected:
	CaptureOS os;
	ProjectSettings settings;

	void SetUp() override {
		TempDirTest::SetUp();
		os.data_dir = String::from_utf8(root.string().c_str());
		settings.set_setting("application/config/name", "Game");
	}
};

TEST_F(OSUserDataTest, EnsureUserDataDirCreatesMissingParents) {
	ErrorCapture capture;
	os.ensure_user_data_dir();
	os.ensure_user_data_dir();
	EXPECT_TRUE(std::filesystem::is_directory(path_of("zorva/app_userdata/Game")));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(OSUserDataTest, EnsureUserDataDirReportsAFailure) {
	ASSERT_TRUE(writes_to_file(path_of("zorva")));
	ErrorCapture capture;
	os.ensure_user_data_dir();
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message, "Could not create directory: '" + root.string() + "/zorva/app_userdata'.");
	EXPECT_EQ(errors[1].error, "Condition \"err != OK\" is true.");
	EXPECT_EQ(errors[1].message, "Error attempting to create data dir: " + root.string() + "/zorva/app_userdata/Game.");
}

TEST_F(OSUserDataTest, RecoveryLockIsRemovedQuietly) {
	ErrorCapture capture;
	os.remove_recovery_lock();
	os.ensure_user_data_dir();
	const std::filesystem::path lock = path_of("zorva/app_userdata/Game/.recovery_mode_lock");
	ASSERT_TRUE(writes_to_file(lock));
	os.remove_recovery_lock();
	EXPECT_FALSE(std::filesystem::exists(lock));
	os.remove_recovery_lock();
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(OS, CenteredImageRect) {
	struct Case {
		Vector2 window;
		Vector2 image;
		Rect2 expected;
	};
	const Case cases[] = {
			{Vector2(800, 600), Vector2(400, 200), Rect2(-200, 0, 1200, 600)},
			{Vector2(800, 600), Vector2(300, 600), Rect2(250, 0, 300, 600)},
			{Vector2(600, 800), Vector2(200, 400), Rect2(0, -200, 600, 1200)},
			{Vector2(500, 500), Vector2(100, 50), Rect2(0, 125, 500, 250)},
	};
	CaptureOS os;
	for (const Case &c : cases) {
		const Rect2 rect = os.get_centered_image_rect(c.window, c.image);
		EXPECT_EQ(rect.position.x, c.expected.position.x);
		EXPECT_EQ(rect.position.y, c.expected.position.y);
		EXPECT_EQ(rect.size.x, c.expected.size.x);
		EXPECT_EQ(rect.size.y, c.expected.size.y);
	}
}

TEST(OS, MemoryInfoHasFourUnknownSizes) {
	CaptureOS os;
	Dictionary info = os.get_memory_info();
	const Array keys = info.keys();
	const char *const expected_keys[] = {"physical", "free", "available", "stack"};
	ASSERT_EQ(keys.size(), 4);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(text_of(keys[i]), String(expected_keys[i]));
		EXPECT_EQ(int64_t(info[keys[i]]), -1);
	}
	EXPECT_TRUE(os.execute_with_pipe("/bin/true", List<String>()).is_empty());
}

TEST(OS, FirstAddedLoggerStartsANewChain) {
	class BareOS : public TestOS {
	public:
		BareOS() { set_logger(nullptr); }
	};
	BareOS os;
	os.print("%s\n", "nowhere");
	os.print_error("f", "a.cpp", 1, "nowhere", nullptr, false, ERROR_TYPE_ERROR, {});
	CaptureLogger *logger = memnew(CaptureLogger);
	os.add_logger(logger);
	os.print("%s\n", "kept");
	EXPECT_EQ(logger->get_texts(false), std::vector<std::string>{"kept\n"});
}

// A logger that reports an error while it is being destroyed, as a file logger
// failing to close its file would.
class ReportingWhenDestroyedLogger : public Logger {
public:
	void log_formatted(const char *, va_list, bool) override {}
	~ReportingWhenDestroyedLogger() override { ERR_PRINT("Logger going away."); }
};

class ChainReplacingOS : public TestOS {
public:
	using OS::set_logger;
};

// The new chain is in place before the old one is destroyed, so a report made by
// a dying logger reaches the new chain instead of the half-freed old one.
TEST(OS, ReportsWhileTheChainIsReplacedReachTheNewChain) {
	ErrorCapture capture;
	ChainReplacingOS os;
	os.add_logger(memnew(ReportingWhenDestroyedLogger));
	CaptureLogger *next = memnew(CaptureLogger);
	Vector<Logger *> loggers;
	loggers.push_back(next);
	os.set_logger(memnew(CompositeLogger(loggers)));
	ASSERT_EQ(next->get_reports().size(), 1u);
	EXPECT_EQ(next->get_reports()[0].code, "Logger going away.");
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Logger going away."});
}

// While the OS object destroys its chain there is no logger left to receive a
// report: it goes to standard error and the handlers still see it.
TEST(OS, ReportsDuringTeardownGoToTheStandardStream) {
	ErrorCapture capture;
	{
		ChainReplacingOS os;
		os.add_logger(memnew(ReportingWhenDestroyedLogger));
		testing::internal::CaptureStderr();
	}
	const std::string written = testing::internal::GetCapturedStderr();
	EXPECT_NE(written.find("ERROR: Logger going away.\n"), std::string::npos);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Logger going away."});
}

// The OS runs its own client and clears it whatever the outcome: here the client
// has taken its cache folder before finding no server.
TEST(OS, SyncRemoteFilesystemRunsTheClientAndClearsIt) {
	Ref<TCPServer> closed;
	closed.instantiate();
	ASSERT_EQ(closed->listen(0, IPAddress("127.0.0.1")), OK);
	const int port = closed->get_local_port();
	closed->stop();
	CaptureOS os;
	String project_path = ".";
	EXPECT_EQ(os.sync_remote_filesystem("127.0.0.1", port, "secret", project_path), ERR_CANT_CONNECT);
	EXPECT_EQ(project_path, ".");
	EXPECT_FALSE(os.get_remote_filesystem_client()->has_cache_path());
	EXPECT_EQ(os.get_remote_filesystem_client()->get_created_directory_count(), 0u);
	ASSERT_EQ(os.logger->get_reports().size(), 1u);
	EXPECT_EQ(os.logger->get_reports()[0].rationale,
			  "Connection to remote file server (127.0.0.1, port " + std::to_string(port) + ") failed.");
}
} // namespace test_os_local
