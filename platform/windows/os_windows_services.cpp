// The recycle bin, the trusted root certificates, the machine identifier and
// the data pack appended to the executable.

#include "platform/windows/os_windows.h"

#include "core/variant/variant.h"
#include "drivers/windows/file_access_windows.h"
#include "platform/windows/windows_utils.h"

#include <shellapi.h>
#include <wincrypt.h>

namespace os_windows_services_local {

constexpr uint32_t PE_SIGNATURE = 0x00004550;
constexpr uint32_t SECTION_SIZE = 40;

uint32_t read_u32(FileAccessWindows &p_file) {
	uint8_t bytes[4] = {};
	p_file.get_buffer(bytes, 4);
	return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t read_u16(FileAccessWindows &p_file) {
	uint8_t bytes[2] = {};
	p_file.get_buffer(bytes, 2);
	return uint16_t(bytes[0] | bytes[1] << 8);
}

uint64_t filetime_ticks(const FILETIME &p_time) {
	return (uint64_t(p_time.dwHighDateTime) << 32) | p_time.dwLowDateTime;
}

} // namespace os_windows_services_local

Error OS_Windows::move_to_trash(const String &p_path) {
	Char16String path = p_path.utf16();
	Vector<WCHAR> list;
	list.resize(path.length() + 2);
	memcpy(list.ptrw(), path.get_data(), sizeof(WCHAR) * path.length());
	list.ptrw()[path.length()] = 0;
	list.ptrw()[path.length() + 1] = 0;
	SHFILEOPSTRUCTW operation = {};
	operation.hwnd = main_window;
	operation.wFunc = FO_DELETE;
	operation.pFrom = list.ptr();
	// Where no recycle bin applies the shell would delete for good without asking;
	// asking for the warning turns that into a refusal, reported below.
	operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING;
	int result = SHFileOperationW(&operation);
	if (result != 0 || operation.fAnyOperationsAborted) {
		ERR_PRINT("SHFileOperation error: " + itos(result));
		return FAILED;
	}
	return OK;
}

String OS_Windows::get_system_ca_certificates() {
	HCERTSTORE cert_store = CertOpenSystemStoreA(0, "ROOT");
	ERR_FAIL_NULL_V_MSG(cert_store, String(), "Failed to read the root certificate store.");
	FILETIME now;
	GetSystemTimeAsFileTime(&now);
	String certificates;
	PCCERT_CONTEXT context = nullptr;
	while ((context = CertEnumCertificatesInStore(cert_store, context))) {
		FILETIME disallowed_since;
		DWORD size = sizeof(disallowed_since);
		if (CertGetCertificateContextProperty(context, CERT_DISALLOWED_FILETIME_PROP_ID, &disallowed_since, &size) &&
			size == sizeof(disallowed_since) &&
			os_windows_services_local::filetime_ticks(disallowed_since) <=
					os_windows_services_local::filetime_ticks(now)) {
			continue;
		}
		DWORD length = 0;
		bool success = CryptBinaryToStringA(context->pbCertEncoded, context->cbCertEncoded,
											CRYPT_STRING_BASE64HEADER | CRYPT_STRING_NOCR, nullptr, &length);
		ERR_CONTINUE(!success);
		CharString pem;
		pem.resize(int64_t(length) + 1);
		success = CryptBinaryToStringA(context->pbCertEncoded, context->cbCertEncoded,
									   CRYPT_STRING_BASE64HEADER | CRYPT_STRING_NOCR, pem.ptrw(), &length);
		ERR_CONTINUE(!success);
		pem.set(length, 0);
		certificates += String::from_utf8(pem.get_data(), int(length));
	}
	CertCloseStore(cert_store, 0);
	return certificates;
}

String OS_Windows::get_unique_id() const {
	HW_PROFILE_INFOA HwProfInfo;
	ERR_FAIL_COND_V(!GetCurrentHwProfileA(&HwProfInfo), "");
	return String::from_utf8(HwProfInfo.szHwProfileGuid, int(strnlen(HwProfInfo.szHwProfileGuid, 39)));
}

uint64_t OS_Windows::get_embedded_pack_offset() const {
	return get_embedded_pack_offset_of(get_executable_path());
}

uint64_t OS_Windows::get_embedded_pack_offset_of(const String &p_executable) {
	FileAccessWindows file;
	if (file.open_internal(p_executable, FileAccess::READ) != OK) {
		return 0;
	}
	file.seek(0x3C);
	uint32_t pe_offset = os_windows_services_local::read_u32(file);
	file.seek(pe_offset);
	if (os_windows_services_local::read_u32(file) != os_windows_services_local::PE_SIGNATURE) {
		return 0;
	}
	file.seek(pe_offset + 6);
	uint16_t section_count = os_windows_services_local::read_u16(file);
	file.seek(pe_offset + 20);
	uint16_t optional_header_size = os_windows_services_local::read_u16(file);
	uint64_t section_table = uint64_t(pe_offset) + 24 + optional_header_size;
	for (uint16_t i = 0; i < section_count; i++) {
		uint64_t entry = section_table + uint64_t(i) * os_windows_services_local::SECTION_SIZE;
		file.seek(entry);
		uint8_t name[8] = {};
		if (file.get_buffer(name, 8) != 8) {
			return 0;
		}
		if (name[0] == 'p' && name[1] == 'c' && name[2] == 'k' && name[3] == 0) {
			file.seek(entry + 20);
			return os_windows_services_local::read_u32(file);
		}
	}
	return 0;
}
