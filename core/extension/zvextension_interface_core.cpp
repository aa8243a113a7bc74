// Interface functions for the engine version, the allocator and the error printer.

#include "core/extension/zvextension.h"
#include "core/object/class_db.h"
#include "core/version.h"

namespace zvextension_interface_core_local {

constexpr const char *FULL_VERSION = "Zorva Engine v4.7.2.stable.custom_build";

void get_version(ZVExtensionVersion *r_version) {
	r_version->major = VERSION_MAJOR;
	r_version->minor = VERSION_MINOR;
	r_version->patch = VERSION_PATCH;
	r_version->string = FULL_VERSION;
}

void get_version2(ZVExtensionVersion2 *r_version) {
	r_version->major = VERSION_MAJOR;
	r_version->minor = VERSION_MINOR;
	r_version->patch = VERSION_PATCH;
	r_version->hex = VERSION_HEX;
	r_version->status = VERSION_STATUS;
	r_version->build = VERSION_BUILD;
	r_version->hash = VERSION_HASH;
	r_version->timestamp = uint64_t(VERSION_TIMESTAMP);
	r_version->string = FULL_VERSION;
}

void *mem_alloc(size_t p_size) {
	return Memory::alloc_static(p_size);
}

// Resizing a block to nothing frees it, with or without a header, so that a
// library never has to guess whether the block it passed still lives.
void *mem_realloc2(void *p_ptr, size_t p_size, ZVExtensionBool p_header) {
	if (p_ptr && p_size == 0) {
		Memory::free_static(p_ptr, p_header);
		return nullptr;
	}
	return Memory::realloc_static(p_ptr, p_size, p_header);
}

void *mem_realloc(void *p_ptr, size_t p_size) {
	return mem_realloc2(p_ptr, p_size, false);
}

void mem_free(void *p_ptr) {
	Memory::free_static(p_ptr);
}

void *mem_alloc2(size_t p_size, ZVExtensionBool p_header) {
	return Memory::alloc_static(p_size, p_header);
}

void mem_free2(void *p_ptr, ZVExtensionBool p_header) {
	Memory::free_static(p_ptr, p_header);
}

template <ErrorType TYPE>
void print_plain(const char *p_description, const char *p_function, const char *p_file, int32_t p_line,
				 ZVExtensionBool p_editor_notify) {
	err_print_error(p_function, p_file, p_line, p_description, p_editor_notify, TYPE);
}

template <ErrorType TYPE>
void print_with_message(const char *p_description, const char *p_message, const char *p_function, const char *p_file,
						int32_t p_line, ZVExtensionBool p_editor_notify) {
	err_print_error_with_message(p_function, p_file, p_line, p_description, p_message, p_editor_notify, TYPE);
}

uint64_t get_native_struct_size(const void *p_name) {
	return ClassDB::get_native_struct_size(*static_cast<const StringName *>(p_name));
}

} // namespace zvextension_interface_core_local

void zvextension_register_core_service_functions() {
	using namespace zvextension_interface_core_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("get_zorva_version", get_version);
	ZV_REGISTER("get_zorva_version2", get_version2);
	ZV_REGISTER("mem_alloc", mem_alloc);
	ZV_REGISTER("mem_realloc", mem_realloc);
	ZV_REGISTER("mem_free", mem_free);
	ZV_REGISTER("mem_alloc2", mem_alloc2);
	ZV_REGISTER("mem_realloc2", mem_realloc2);
	ZV_REGISTER("mem_free2", mem_free2);
	ZV_REGISTER("print_error", print_plain<ERROR_TYPE_ERROR>);
	ZV_REGISTER("print_error_with_message", print_with_message<ERROR_TYPE_ERROR>);
	ZV_REGISTER("print_warning", print_plain<ERROR_TYPE_WARNING>);
	ZV_REGISTER("print_warning_with_message", print_with_message<ERROR_TYPE_WARNING>);
	ZV_REGISTER("print_script_error", print_plain<ERROR_TYPE_SCRIPT>);
	ZV_REGISTER("print_script_error_with_message", print_with_message<ERROR_TYPE_SCRIPT>);
	ZV_REGISTER("get_native_struct_size", get_native_struct_size);
#undef ZV_REGISTER
}
