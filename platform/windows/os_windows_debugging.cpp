// Preparing for the command-line debugger: a console interrupt (Ctrl+C) stops
// the running script at its next line instead of ending the program.

#include "platform/windows/os_windows.h"

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"

#include <windows.h>

namespace os_windows_debugging_local {

// Runs on a thread of the console's (or, on the host layer, in the signal
// handler), so it only raises the script debugger's process-wide request: the
// thread running script code takes it at its next line.
BOOL WINAPI console_interrupt_handler(DWORD p_ctrl_type) {
	if (!EngineDebugger::is_active() || p_ctrl_type != CTRL_C_EVENT) {
		return FALSE;
	}
	ScriptDebugger::request_interrupt();
	return TRUE;
}

} // namespace os_windows_debugging_local

void OS_Windows::initialize_debugging() {
	SetConsoleCtrlHandler(os_windows_debugging_local::console_interrupt_handler, TRUE);
}
