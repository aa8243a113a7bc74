// The zorva_runtime executable: the processor check, then the engine.

#include "platform/windows/windows_entry.h"
#include "platform/windows/windows_main.h"

int main() {
	if (!windows_entry_check()) {
		return -1;
	}
	return windows_main();
}
