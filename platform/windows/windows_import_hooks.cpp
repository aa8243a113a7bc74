#include "platform/windows/windows_import_hooks.h"

#include <hidsdi.h>

#include <cstdint>
#include <cstring>

namespace windows_import_hooks_local {

typedef FARPROC(WINAPI *GetProcAddressFn)(HMODULE, LPCSTR);

// The joystick library's own GetProcAddress, which the hooked one passes on to.
GetProcAddressFn previous_get_proc_address = nullptr;

constexpr char16_t UNKNOWN_DEVICE[] = u"Unknown HID Device";
static_assert(sizeof(UNKNOWN_DEVICE) == 38);

bool equal_lower(const char *p_a, const char *p_b) {
	for (; *p_a && *p_b; p_a++, p_b++) {
		const char a = (*p_a >= 'A' && *p_a <= 'Z') ? char(*p_a + 32) : *p_a;
		const char b = (*p_b >= 'A' && *p_b <= 'Z') ? char(*p_b + 32) : *p_b;
		if (a != b) {
			return false;
		}
	}
	return *p_a == *p_b;
}

// Game controllers (generic desktop joystick, game pad or multi-axis
// controller) are asked for their name; every other device is named
// "Unknown HID Device".
BOOLEAN NTAPI filtered_product_string(HANDLE p_device, PVOID r_buffer, ULONG p_length) {
	bool game_controller = false;
	PHIDP_PREPARSED_DATA data = nullptr;
	if (HidD_GetPreparsedData(p_device, &data)) {
		HIDP_CAPS caps;
		if (HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS) {
			game_controller =
					caps.UsagePage == 0x01 && (caps.Usage == 0x04 || caps.Usage == 0x05 || caps.Usage == 0x08);
		}
		HidD_FreePreparsedData(data);
	}
	if (game_controller) {
		return HidD_GetProductString(p_device, r_buffer, p_length);
	}
	if (p_length < sizeof(UNKNOWN_DEVICE)) {
		return FALSE;
	}
	memcpy(r_buffer, UNKNOWN_DEVICE, sizeof(UNKNOWN_DEVICE));
	return TRUE;
}

FARPROC WINAPI hooked_get_proc_address(HMODULE p_module, LPCSTR p_name) {
	// Names below 65536 are ordinals, not text.
	if (reinterpret_cast<uintptr_t>(p_name) >= 65536 && strcmp(p_name, "HidD_GetProductString") == 0) {
		return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&filtered_product_string));
	}
	return previous_get_proc_address ? previous_get_proc_address(p_module, p_name) : nullptr;
}

} // namespace windows_import_hooks_local

void *WindowsImportHooks::replace_import(HMODULE p_module, const char *p_imported_module, const char *p_function,
										 void *p_replacement) {
	uint8_t *base = reinterpret_cast<uint8_t *>(p_module);
	const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
	const IMAGE_NT_HEADERS64 *nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(base + dos->e_lfanew);
	const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
	if (imports.VirtualAddress == 0) {
		return nullptr;
	}
	for (const IMAGE_IMPORT_DESCRIPTOR *descriptor =
				 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
		 descriptor->Name; descriptor++) {
		if (!windows_import_hooks_local::equal_lower(reinterpret_cast<const char *>(base + descriptor->Name),
													 p_imported_module)) {
			continue;
		}
		const IMAGE_THUNK_DATA64 *names = reinterpret_cast<const IMAGE_THUNK_DATA64 *>(
				base + (descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk));
		IMAGE_THUNK_DATA64 *table = reinterpret_cast<IMAGE_THUNK_DATA64 *>(base + descriptor->FirstThunk);
		for (; names->u1.AddressOfData; names++, table++) {
			// An import by ordinal has no name to compare.
			if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)) {
				continue;
			}
			const IMAGE_IMPORT_BY_NAME *by_name =
					reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
			if (!windows_import_hooks_local::equal_lower(by_name->Name, p_function)) {
				continue;
			}
			DWORD old_protection = 0;
			if (!VirtualProtect(&table->u1.Function, sizeof(table->u1.Function), PAGE_READWRITE, &old_protection)) {
				return nullptr;
			}
			void *previous = reinterpret_cast<void *>(uintptr_t(table->u1.Function));
			table->u1.Function = ULONGLONG(reinterpret_cast<uintptr_t>(p_replacement));
			VirtualProtect(&table->u1.Function, sizeof(table->u1.Function), old_protection, &old_protection);
			return previous;
		}
	}
	return nullptr;
}

void WindowsImportHooks::install() {
	HMODULE dinput = LoadLibraryA("dinput8.dll");
	if (!dinput) {
		return;
	}
	void *hooked = reinterpret_cast<void *>(&windows_import_hooks_local::hooked_get_proc_address);
	void *previous = replace_import(dinput, "kernel32.dll", "GetProcAddress", hooked);
	// A second install finds its own hook in place; passing look-ups on to it would never end.
	if (previous != hooked) {
		windows_import_hooks_local::previous_get_proc_address =
				reinterpret_cast<windows_import_hooks_local::GetProcAddressFn>(previous);
	}
	replace_import(dinput, "hid.dll", "HidD_GetProductString",
				   reinterpret_cast<void *>(&windows_import_hooks_local::filtered_product_string));
}
