#include "platform/windows/os_windows.h"

#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace test_os_windows_machine_local {

class OSWindowsMachineTest : public OSWindowsTest {
protected:
	void TearDown() override {
		winhost::reset_registry();
		winhost::set_app_user_model_id("");
		winhost::set_console_processes({});
		winhost::set_virtual_console(false);
		OSWindowsTest::TearDown();
	}
};

// Sets an environment variable for the life of the object.
class ScopedEnvMachine {
	std::string name;
	std::string old;
	bool had = false;

public:
	ScopedEnvMachine(const char *p_name, const std::string &p_value) : name(p_name) {
		const char *value = getenv(p_name);
		had = value != nullptr;
		old = had ? value : "";
		setenv(p_name, p_value.c_str(), 1);
	}
	~ScopedEnvMachine() {
		if (had) {
			setenv(name.c_str(), old.c_str(), 1);
		} else {
			unsetenv(name.c_str());
		}
	}
};

const char *const BIOS_KEY = "Hardware\\Description\\System\\BIOS";

TEST_F(OSWindowsMachineTest, ModelNameSkipsFirmwarePlaceholders) {
	struct Case {
		const char *product;
		const char *board;
		const char *expected;
	};
	const Case cases[] = {
			{"  Latitude 7440 ", "0K3CM7", "Latitude 7440"},
			{"System Product Name", "PRIME B550M-A", "PRIME B550M-A"},
			{"SYSTEM PRODUCT NAME", "Base Board Product", "GenericDevice"},
			{"", "", "GenericDevice"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.product);
		winhost::clear_registry();
		winhost::set_registry_value(true, BIOS_KEY, "SystemProductName", c.product);
		winhost::set_registry_value(true, BIOS_KEY, "BaseBoardProduct", c.board);
		EXPECT_EQ(os->get_model_name(), c.expected);
	}
	// No BIOS key at all.
	winhost::clear_registry();
	EXPECT_EQ(os->get_model_name(), "GenericDevice");
}

TEST_F(OSWindowsMachineTest, ProcessorNameFromTheRegistry) {
	// Until a test rewrites it, the registry holds the host processor's name.
	EXPECT_FALSE(os->get_processor_name().is_empty());

	winhost::clear_registry();
	winhost::set_registry_value(true, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString",
								"  Example CPU @ 3.0GHz  ");
	EXPECT_EQ(os->get_processor_name(), "Example CPU @ 3.0GHz");

	// A value longer than the 256-byte buffer does not fit and counts as missing.
	winhost::set_registry_value(true, "Hardware\\Description\\System\\CentralProcessor\\0", "ProcessorNameString",
								std::string(200, 'x'));
	ErrorCapture capture;
	EXPECT_EQ(os->get_processor_name(), "");
	winhost::clear_registry();
	EXPECT_EQ(os->get_processor_name(), "");
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[1].error, "Method/function failed. Returning: \"\"");
	EXPECT_EQ(errors[1].message, "Couldn't get the CPU model name. Returning an empty string.");
}

TEST_F(OSWindowsMachineTest, GpuPreferenceOfThisProgram) {
	const std::string exe = os->get_executable_path().replace_char('/', '\\').utf8().get_data();
	const char *const PREFERENCES = "SOFTWARE\\Microsoft\\DirectX\\UserGpuPreferences";
	struct Case {
		const char *label;
		const char *app_id; // The package identity; empty for a plain executable.
		bool under_app_id;	// Whether the preference is filed under the identity or the path.
		const char *value;
		bool expected;
	};
	const Case cases[] = {
			{"power saving", "", false, "GpuPreference=1;", true},
			{"among other settings", "", false, "SwapEffectUpgradeEnable=1;GpuPreference=1;", true},
			{"high performance", "", false, "GpuPreference=2;", false},
			{"only an exact part counts", "", false, "GpuPreference=10; GpuPreference=1", false},
			{"packaged, filed under the identity", "Zorva.Game_1abc!App", true, "GpuPreference=1;", true},
			{"packaged, filed under the path", "Zorva.Game_1abc!App", false, "GpuPreference=1;", false},
			{"nothing filed", "", false, nullptr, false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		winhost::clear_registry();
		winhost::set_app_user_model_id(c.app_id);
		if (c.value) {
			winhost::set_registry_value(false, PREFERENCES, c.under_app_id ? c.app_id : exe, c.value);
		}
		EXPECT_EQ(os->is_gpu_power_saving_preferred(), c.expected);
	}
}

TEST_F(OSWindowsMachineTest, SystemFoldersFromTheUserDirectories) {
	std::filesystem::create_directories(root / "config");
	{
		std::ofstream dirs(root / "config" / "user-dirs.dirs");
		dirs << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"/srv/music\"\n";
	}
	const std::string home = (root / "home").string();
	ScopedEnvMachine home_env("HOME", home);
	ScopedEnvMachine config_env("XDG_CONFIG_HOME", (root / "config").string());
	const String home_path = String::from_utf8(("C:" + home).c_str());
	struct Case {
		OS::SystemDir dir;
		String expected;
	};
	const Case cases[] = {
			{OS::SYSTEM_DIR_DESKTOP, home_path + "/Schreibtisch"}, {OS::SYSTEM_DIR_DCIM, home_path + "/Pictures"},
			{OS::SYSTEM_DIR_DOCUMENTS, home_path + "/Documents"},  {OS::SYSTEM_DIR_DOWNLOADS, home_path + "/Downloads"},
			{OS::SYSTEM_DIR_MOVIES, home_path + "/Videos"},		   {OS::SYSTEM_DIR_MUSIC, "C:/srv/music"},
			{OS::SYSTEM_DIR_PICTURES, home_path + "/Pictures"},	   {OS::SYSTEM_DIR_RINGTONES, "C:/srv/music"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(os->get_system_dir(c.dir), c.expected) << int(c.dir);
	}

	ErrorCapture capture;
	winhost::fail_next("SHGetKnownFolderPath", ERROR_ACCESS_DENIED);
	EXPECT_EQ(os->get_system_dir(OS::SYSTEM_DIR_DOCUMENTS), "");
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"res != ((HRESULT)0L)\" is true. Returning: String()");
}

// Makes standard input a console for the life of the object.
class ConsoleStdinMachine {
	int saved = -1;

public:
	ConsoleStdinMachine() {
		saved = dup(0);
		int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
		dup2(null_fd, 0);
		close(null_fd);
		winhost::set_virtual_console(true);
	}
	~ConsoleStdinMachine() {
		dup2(saved, 0);
		close(saved);
	}
};

TEST_F(OSWindowsMachineTest, StdinConsoleWithoutAUserIsInvalid) {
	ConsoleStdinMachine console;
	// No console process list: a console as any other.
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_CONSOLE);

	// The console was made for this program alone: nobody types into it.
	winhost::set_console_processes({DWORD(getpid())});
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_INVALID);
	EXPECT_EQ(os->read_string_from_stdin(16), "");

	// A process that cannot be opened is passed over.
	winhost::set_console_processes({DWORD(0x7FFFFFF0), DWORD(getpid())});
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_INVALID);

	// Started from a console wrapper of this program: the wrapper's user types.
	const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
	const std::filesystem::path wrapper = std::filesystem::path(executable).parent_path() /
										  (std::filesystem::path(executable).stem().string() + ".console.exe");
	std::filesystem::copy_file("/bin/sleep", wrapper, std::filesystem::copy_options::overwrite_existing);
	std::string wrapper_path = wrapper.string();
	char seconds[] = "30";
	char *argv[] = {wrapper_path.data(), seconds, nullptr};
	pid_t child = 0;
	ASSERT_EQ(posix_spawn(&child, wrapper_path.c_str(), nullptr, nullptr, argv, environ), 0);
	winhost::set_console_processes({DWORD(child), DWORD(getpid())});
	EXPECT_EQ(os->get_stdin_type(), OS::STD_HANDLE_CONSOLE);
	kill(child, SIGKILL);
	waitpid(child, nullptr, 0);
	std::filesystem::remove(wrapper);
}

} // namespace test_os_windows_machine_local
