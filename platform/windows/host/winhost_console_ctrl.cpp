// Console control handlers over POSIX signals: SIGINT stands for the console
// interrupt. Handlers run inside the signal handler, so the list is a fixed
// array of atomics that registration changes without locks.

#include "winhost.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace winhost_console_ctrl_local {

constexpr int MAX_HANDLERS = 16;

std::atomic<PHANDLER_ROUTINE> handlers[MAX_HANDLERS];
std::atomic<int> handler_count{0};
std::atomic<bool> signal_installed{false};

void on_interrupt(int) {
	for (int i = handler_count.load() - 1; i >= 0; i--) {
		const PHANDLER_ROUTINE handler = handlers[i].load();
		if (handler && handler(CTRL_C_EVENT)) {
			return;
		}
	}
	// Nobody handled it: end the process as the interrupt's default does. The
	// signal is blocked while this runs and is delivered again on return.
	signal(SIGINT, SIG_DFL);
	raise(SIGINT);
}

void install_signal() {
	if (signal_installed.exchange(true)) {
		return;
	}
	struct sigaction action = {};
	action.sa_handler = on_interrupt;
	sigemptyset(&action.sa_mask);
	action.sa_flags = SA_RESTART;
	sigaction(SIGINT, &action, nullptr);
}

BOOL remove_handler(PHANDLER_ROUTINE p_handler) {
	const int count = handler_count.load();
	for (int i = count - 1; i >= 0; i--) {
		if (handlers[i].load() != p_handler) {
			continue;
		}
		for (int j = i; j < count - 1; j++) {
			handlers[j].store(handlers[j + 1].load());
		}
		handler_count.store(count - 1);
		handlers[count - 1].store(nullptr);
		return TRUE;
	}
	return winhost::fail(ERROR_INVALID_PARAMETER);
}

} // namespace winhost_console_ctrl_local

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add) {
	using namespace winhost_console_ctrl_local;
	// Ignoring the interrupt altogether (a null routine) is not offered here.
	if (HandlerRoutine == nullptr) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	if (!Add) {
		return remove_handler(HandlerRoutine);
	}
	const int count = handler_count.load();
	if (count == MAX_HANDLERS) {
		return winhost::fail(ERROR_NOT_ENOUGH_MEMORY);
	}
	handlers[count].store(HandlerRoutine);
	handler_count.store(count + 1);
	install_signal();
	return TRUE;
}
