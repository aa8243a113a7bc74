#include "platform/windows/windows_entry.h"

#include "platform/windows/windows_system.h"

#include <cpuid.h>

bool windows_sse42_supported(uint32_t p_cpuid_ecx, bool p_feature_present) {
	return (p_cpuid_ecx & (1u << 20)) || p_feature_present;
}

bool windows_entry_check() {
	unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
	__get_cpuid(1, &eax, &ebx, &ecx, &edx);
	if (windows_sse42_supported(ecx, IsProcessorFeaturePresent(PF_SSE4_2_INSTRUCTIONS_AVAILABLE))) {
		return true;
	}
	MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(u"A CPU with SSE4.2 instruction set support is required."),
				reinterpret_cast<LPCWSTR>(u"Zorva Engine"), MB_ICONWARNING | MB_TASKMODAL);
	return false;
}
