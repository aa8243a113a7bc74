#include "platform/windows/windows_main.h"

#include "core/error/error_macros.h"
#include "core/os/main_loop.h"
#include "core/os/memory.h"
#include "main/main.h"
#include "platform/windows/os_windows.h"
#include "servers/display/display_server_headless.h"
#include "servers/display_server.h"

#ifndef _WIN32
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#endif

#include <shellapi.h>

#include <clocale>
#include <cstring>
#include <cwchar>

namespace windows_main_local {

// The UTF-8 arguments, each its own zero-terminated block.
char **utf8_arguments(LPWSTR *p_wide, int p_count) {
	char **args = static_cast<char **>(Memory::alloc_static(sizeof(char *) * size_t(p_count)));
	for (int i = 0; i < p_count; i++) {
		const int size = WideCharToMultiByte(CP_UTF8, 0, p_wide[i], -1, nullptr, 0, nullptr, nullptr);
		args[i] = static_cast<char *>(Memory::alloc_static(size_t(size) + 1));
		WideCharToMultiByte(CP_UTF8, 0, p_wide[i], -1, args[i], size, nullptr, nullptr);
		args[i][size] = 0;
	}
	return args;
}

void free_arguments(char **p_args, int p_count) {
	for (int i = 0; i < p_count; i++) {
		Memory::free_static(p_args[i]);
	}
	Memory::free_static(p_args);
}

// The test switch before any separator: this runtime has no unit tests built in.
bool asks_for_tests(char **p_args, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (strcmp(p_args[i], "--") == 0 || strcmp(p_args[i], "++") == 0) {
			return false;
		}
		if (strcmp(p_args[i], "--test") == 0) {
			return true;
		}
	}
	return false;
}

// The services the OS layer registers before set-up: the file layer and the
// display servers, the headless one last.
void register_platform_services() {
#ifndef _WIN32
	// The Windows file classes do not serve FileAccess yet; on this host the
	// POSIX ones do.
	FileAccessUnix::setup();
	DirAccessUnix::setup();
#endif
	DisplayServerHeadless::register_headless_driver();
}

int run(OS_Windows &p_os, char **p_args, int p_count) {
	const Error err = Main::setup(p_args[0], p_count - 1, p_args + 1);
	if (err != OK) {
		return err == ERR_HELP ? 0 : 1;
	}
	if (Main::start() != 0) {
		p_os.set_exit_status(1);
	} else if (MainLoop *main_loop = p_os.get_main_loop()) {
		main_loop->initialize();
		while (true) {
			DisplayServer::get_singleton()->process_events();
			if (Main::iteration()) {
				break;
			}
		}
		main_loop->finalize();
	}
	Main::cleanup();
	return p_os.get_exit_status();
}

} // namespace windows_main_local

int windows_main() {
	int argc = 0;
	LPWSTR *wide_args = CommandLineToArgvW(GetCommandLineW(), &argc);
	if (!wide_args) {
		wprintf(L"CommandLineToArgvW failed\n");
		return 0;
	}
	DisableProcessWindowsGhosting();
	OS_Windows os;
	setlocale(LC_CTYPE, "");
	char **args = windows_main_local::utf8_arguments(wide_args, argc);
	if (windows_main_local::asks_for_tests(args, argc)) {
		ERR_PRINT("`--test` was specified on the command line, but this Zorva binary was compiled without support for "
				  "unit tests. Aborting.\nTo be able to run unit tests, use the `tests=yes` SCons option when "
				  "compiling Zorva.\n");
		windows_main_local::free_arguments(args, argc);
		LocalFree(wide_args);
		return 1;
	}
	windows_main_local::register_platform_services();
	const int exit_code = windows_main_local::run(os, args, argc);
	windows_main_local::free_arguments(args, argc);
	LocalFree(wide_args);
	return exit_code;
}
