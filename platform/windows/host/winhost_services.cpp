// Small services: the timer resolution, random bytes, the shell, code-page
// conversion, the user interface language and the run-time library's change of
// directory. Timer periods are counted so tests can check they balance; the
// shell records its calls and answers a configurable result.

#include "platform/windows/host/winhost.h"

#include <bcrypt.h>
#include <direct.h>
#include <mmsystem.h>
#include <psapi.h>
#include <shellapi.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace winhost_services_local {

std::atomic<int> open_periods{0};
std::atomic<intptr_t> shell_result{42};
std::atomic<WORD> ui_language{0x0409};

} // namespace winhost_services_local

namespace winhost {

int timer_periods_open() {
	return winhost_services_local::open_periods.load();
}

void set_shell_result(intptr_t p_result) {
	winhost_services_local::shell_result = p_result;
}

void set_ui_language(WORD p_langid) {
	winhost_services_local::ui_language = p_langid;
}

} // namespace winhost

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
	if (winhost::injected_failure("timeGetDevCaps") || cbtc < sizeof(TIMECAPS)) {
		return TIMERR_NOCANDO;
	}
	ptc->wPeriodMin = 1;
	ptc->wPeriodMax = 1000000;
	return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT) {
	winhost_services_local::open_periods++;
	return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT) {
	winhost_services_local::open_periods--;
	return TIMERR_NOERROR;
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags) {
	if (!(dwFlags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) || winhost::injected_failure("BCryptGenRandom")) {
		return NTSTATUS(0xC000000D);
	}
	ULONG filled = 0;
	while (filled < cbBuffer) {
		ssize_t got = getrandom(pbBuffer + filled, cbBuffer - filled, 0);
		if (got < 0 && errno != EINTR) {
			return NTSTATUS(0xC0000001);
		}
		filled += got > 0 ? ULONG(got) : 0;
	}
	return 0;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR, int nShowCmd) {
	winhost::record_call("ShellExecuteW " + (lpOperation ? winhost::narrow(lpOperation) : std::string("(default)")) +
						 " | " + winhost::narrow(lpFile) + " | " +
						 (lpParameters ? winhost::narrow(lpParameters) : std::string()) + " | " +
						 std::to_string(nShowCmd));
	return reinterpret_cast<HINSTANCE>(winhost_services_local::shell_result.load());
}

WORD GetUserDefaultUILanguage() {
	return winhost_services_local::ui_language.load();
}

int _wchdir(const WCHAR *p_path) {
	std::string path;
	if (!winhost::to_host_path(p_path, path)) {
		errno = ENOENT;
		return -1;
	}
	return chdir(path.c_str());
}

BOOL K32GetPerformanceInfo(PPERFORMANCE_INFORMATION pPerformanceInformation, DWORD cb) {
	struct sysinfo info;
	if (cb < sizeof(PERFORMANCE_INFORMATION) || sysinfo(&info) != 0) {
		return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
	}
	SIZE_T page = SIZE_T(sysconf(_SC_PAGESIZE));
	memset(pPerformanceInformation, 0, sizeof(*pPerformanceInformation));
	pPerformanceInformation->cb = sizeof(PERFORMANCE_INFORMATION);
	pPerformanceInformation->PageSize = page;
	pPerformanceInformation->PhysicalTotal = SIZE_T(info.totalram) * info.mem_unit / page;
	pPerformanceInformation->PhysicalAvailable = SIZE_T(info.freeram + info.bufferram) * info.mem_unit / page;
	pPerformanceInformation->CommitLimit = SIZE_T(info.totalram + info.totalswap) * info.mem_unit / page;
	pPerformanceInformation->ProcessCount = info.procs;
	return TRUE;
}
