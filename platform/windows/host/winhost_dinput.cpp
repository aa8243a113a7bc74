// Human-interface devices, executable images that carry only an import table,
// the joystick input library built as such an image, and page protection.
// Nothing here touches a real device: devices are what tests open, and the
// library's image is the import table the OS layer rewrites.

#include "platform/windows/host/winhost.h"

#include <hidsdi.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>

struct HidpPreparsedData {
	USAGE usage_page = 0;
	USAGE usage = 0;
	bool caps_fail = false;
};

namespace winhost_dinput_local {

typedef FARPROC (*GetProcAddressFn)(HMODULE, LPCSTR);
typedef BOOLEAN (*ProductStringFn)(HANDLE, PVOID, ULONG);

int preparsed_open = 0;

std::mutex protection_mutex;
std::map<uintptr_t, DWORD> protections;

size_t align_up(size_t p_value, size_t p_alignment) {
	return (p_value + p_alignment - 1) / p_alignment * p_alignment;
}

const std::vector<winhost::ImageModule> &dinput8_imports() {
	static const std::vector<winhost::ImageModule> modules = {
			{"KERNEL32.dll", {{"", nullptr}, {"GetProcAddress", reinterpret_cast<void *>(&GetProcAddress)}}},
			{"HID.DLL",
			 {{"HidD_GetPreparsedData", reinterpret_cast<void *>(&HidD_GetPreparsedData)},
			  {"HidD_GetProductString", reinterpret_cast<void *>(&HidD_GetProductString)}}},
	};
	return modules;
}

winhost::ImportImage &dinput8_image() {
	static winhost::ImportImage image(dinput8_imports());
	return image;
}

} // namespace winhost_dinput_local

namespace winhost {

HANDLE hid_open_device(const HidDeviceSpec &p_spec) {
	auto object = std::make_unique<HandleObject>();
	object->kind = Kind::DEVICE;
	object->hid_usage_page = p_spec.usage_page;
	object->hid_usage = p_spec.usage;
	object->hid_product = widen(p_spec.product);
	object->hid_caps_fail = p_spec.caps_fail;
	return add_handle(std::move(object));
}

int hid_preparsed_open() {
	return winhost_dinput_local::preparsed_open;
}

ImportImage::ImportImage(const std::vector<ImageModule> &p_modules) {
	using winhost_dinput_local::align_up;
	// Headers, then the descriptors (one per module and a null one), then each
	// module's name list and address table, then the names.
	const size_t descriptors = sizeof(IMAGE_DOS_HEADER) + sizeof(IMAGE_NT_HEADERS64);
	size_t offset = align_up(descriptors + (p_modules.size() + 1) * sizeof(IMAGE_IMPORT_DESCRIPTOR), 8);
	std::vector<size_t> lists;
	for (const ImageModule &module : p_modules) {
		lists.push_back(offset);
		offset += (module.imports.size() + 1) * sizeof(IMAGE_THUNK_DATA64);
		tables.push_back(offset);
		offset += (module.imports.size() + 1) * sizeof(IMAGE_THUNK_DATA64);
	}
	const size_t strings = offset;
	for (const ImageModule &module : p_modules) {
		offset = align_up(offset + module.name.size() + 1, 2);
		for (const ImageImport &import : module.imports) {
			offset = align_up(offset + sizeof(WORD) + import.name.size() + 1, 2);
		}
	}
	storage.assign(align_up(offset, 8) / 8, 0);
	uint8_t *base = reinterpret_cast<uint8_t *>(storage.data());

	IMAGE_DOS_HEADER *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
	dos->e_magic = IMAGE_DOS_SIGNATURE;
	dos->e_lfanew = LONG(sizeof(IMAGE_DOS_HEADER));
	IMAGE_NT_HEADERS64 *nt = reinterpret_cast<IMAGE_NT_HEADERS64 *>(base + dos->e_lfanew);
	nt->Signature = IMAGE_NT_SIGNATURE;
	nt->FileHeader.Machine = 0x8664;
	nt->FileHeader.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER64);
	nt->OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
	nt->OptionalHeader.SizeOfImage = DWORD(storage.size() * 8);
	nt->OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
	nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT] = {
			DWORD(descriptors), DWORD((p_modules.size() + 1) * sizeof(IMAGE_IMPORT_DESCRIPTOR))};

	IMAGE_IMPORT_DESCRIPTOR *descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + descriptors);
	offset = strings;
	for (size_t m = 0; m < p_modules.size(); m++, descriptor++) {
		descriptor->OriginalFirstThunk = DWORD(lists[m]);
		descriptor->FirstThunk = DWORD(tables[m]);
		descriptor->Name = DWORD(offset);
		memcpy(base + offset, p_modules[m].name.c_str(), p_modules[m].name.size() + 1);
		offset = align_up(offset + p_modules[m].name.size() + 1, 2);
		IMAGE_THUNK_DATA64 *names = reinterpret_cast<IMAGE_THUNK_DATA64 *>(base + lists[m]);
		IMAGE_THUNK_DATA64 *table = reinterpret_cast<IMAGE_THUNK_DATA64 *>(base + tables[m]);
		for (size_t i = 0; i < p_modules[m].imports.size(); i++) {
			const ImageImport &import = p_modules[m].imports[i];
			table[i].u1.Function = ULONGLONG(reinterpret_cast<uintptr_t>(import.address));
			if (import.name.empty()) {
				names[i].u1.Ordinal = IMAGE_ORDINAL_FLAG64 | (i + 1);
				continue;
			}
			names[i].u1.AddressOfData = offset;
			const WORD hint = WORD(i);
			memcpy(base + offset, &hint, sizeof(hint));
			memcpy(base + offset + sizeof(WORD), import.name.c_str(), import.name.size() + 1);
			offset = align_up(offset + sizeof(WORD) + import.name.size() + 1, 2);
		}
	}
}

HMODULE ImportImage::module() const {
	return reinterpret_cast<HMODULE>(const_cast<uint64_t *>(storage.data()));
}

void *ImportImage::import_address(size_t p_module, size_t p_import) const {
	return reinterpret_cast<void *>(uintptr_t(storage[tables[p_module] / 8 + p_import]));
}

const void *ImportImage::import_entry(size_t p_module, size_t p_import) const {
	return &storage[tables[p_module] / 8 + p_import];
}

void ImportImage::set_import_address(size_t p_module, size_t p_import, void *p_address) {
	storage[tables[p_module] / 8 + p_import] = uint64_t(reinterpret_cast<uintptr_t>(p_address));
}

FARPROC dinput8_get_proc_address(HMODULE p_module, LPCSTR p_name) {
	auto get_proc_address = reinterpret_cast<winhost_dinput_local::GetProcAddressFn>(
			winhost_dinput_local::dinput8_image().import_address(0, 1));
	return get_proc_address(p_module, p_name);
}

BOOLEAN dinput8_product_string(HANDLE p_device, PVOID r_buffer, ULONG p_length, bool p_look_up) {
	if (!p_look_up) {
		auto product_string = reinterpret_cast<winhost_dinput_local::ProductStringFn>(
				winhost_dinput_local::dinput8_image().import_address(1, 1));
		return product_string(p_device, r_buffer, p_length);
	}
	HMODULE hid = LoadLibraryA("hid.dll");
	FARPROC function = dinput8_get_proc_address(hid, "HidD_GetProductString");
	FreeLibrary(hid);
	if (!function) {
		return FALSE;
	}
	auto product_string = reinterpret_cast<winhost_dinput_local::ProductStringFn>(reinterpret_cast<void *>(function));
	return product_string(p_device, r_buffer, p_length);
}

void dinput8_reset() {
	const std::vector<ImageModule> &modules = winhost_dinput_local::dinput8_imports();
	for (size_t m = 0; m < modules.size(); m++) {
		for (size_t i = 0; i < modules[m].imports.size(); i++) {
			winhost_dinput_local::dinput8_image().set_import_address(m, i, modules[m].imports[i].address);
		}
	}
}

HMODULE dinput8_module() {
	return winhost_dinput_local::dinput8_image().module();
}

DWORD page_protection(const void *p_address) {
	std::lock_guard<std::mutex> lock(winhost_dinput_local::protection_mutex);
	auto found = winhost_dinput_local::protections.find(reinterpret_cast<uintptr_t>(p_address));
	return found == winhost_dinput_local::protections.end() ? DWORD(PAGE_READONLY) : found->second;
}

} // namespace winhost

BOOL VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect, PDWORD lpflOldProtect) {
	if (!lpAddress || dwSize == 0 || !lpflOldProtect) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	*lpflOldProtect = winhost::page_protection(lpAddress);
	std::lock_guard<std::mutex> lock(winhost_dinput_local::protection_mutex);
	winhost_dinput_local::protections[reinterpret_cast<uintptr_t>(lpAddress)] = flNewProtect;
	return TRUE;
}

BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE HidDeviceObject, PHIDP_PREPARSED_DATA *PreparsedData) {
	winhost::HandleObject *device = winhost::get_handle(HidDeviceObject);
	if (!device || device->kind != winhost::Kind::DEVICE) {
		winhost::fail(ERROR_INVALID_HANDLE);
		return FALSE;
	}
	*PreparsedData = new HidpPreparsedData{device->hid_usage_page, device->hid_usage, device->hid_caps_fail};
	winhost_dinput_local::preparsed_open++;
	return TRUE;
}

BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData) {
	if (!PreparsedData) {
		return FALSE;
	}
	delete PreparsedData;
	winhost_dinput_local::preparsed_open--;
	return TRUE;
}

NTSTATUS NTAPI HidP_GetCaps(PHIDP_PREPARSED_DATA PreparsedData, PHIDP_CAPS Capabilities) {
	if (!PreparsedData || PreparsedData->caps_fail) {
		return HIDP_STATUS_INVALID_PREPARSED_DATA;
	}
	memset(Capabilities, 0, sizeof(*Capabilities));
	Capabilities->UsagePage = PreparsedData->usage_page;
	Capabilities->Usage = PreparsedData->usage;
	return HIDP_STATUS_SUCCESS;
}

BOOLEAN NTAPI HidD_GetProductString(HANDLE HidDeviceObject, PVOID Buffer, ULONG BufferLength) {
	winhost::record_call("HidD_GetProductString");
	winhost::HandleObject *device = winhost::get_handle(HidDeviceObject);
	if (!device || device->kind != winhost::Kind::DEVICE) {
		winhost::fail(ERROR_INVALID_HANDLE);
		return FALSE;
	}
	const size_t bytes = (device->hid_product.size() + 1) * sizeof(char16_t);
	if (BufferLength < bytes) {
		winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		return FALSE;
	}
	memcpy(Buffer, device->hid_product.c_str(), bytes);
	return TRUE;
}
