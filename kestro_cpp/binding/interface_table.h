#pragma once

// The engine's interface functions, fetched by name once when the engine calls
// the entry symbol, and kept for the life of the process.

#include "kestro_cpp/binding/extension_interface.h"

namespace kestro {

struct InterfaceTable {
#define KESTRO_DECLARE_FUNCTION(m_name, m_ret, ...) m_ret (*m_name)(__VA_ARGS__) = nullptr;
	KESTRO_INTERFACE_FUNCTIONS(KESTRO_DECLARE_FUNCTION)
#undef KESTRO_DECLARE_FUNCTION
	ZvLibraryToken library = nullptr;
};

extern InterfaceTable zv;

// Lowest engine version the library runs on.
inline constexpr uint32_t MIN_ENGINE_MAJOR = 4;
inline constexpr uint32_t MIN_ENGINE_MINOR = 5;
inline constexpr uint32_t MIN_ENGINE_PATCH = 0;

// Fetches every interface function. Answers false, after printing the reason on
// the standard error output (the engine's printer may be what is missing), when
// the engine is too old or a function is absent; the table is then left empty.
bool load_interface(ZvGetProcAddress p_get_proc_address, ZvLibraryToken p_library);

// Reports an error through the engine's printer.
void report_error(const char *p_text, const char *p_function, const char *p_file, int p_line);

} // namespace kestro

#define KESTRO_ERROR(m_text) kestro::report_error(m_text, __FUNCTION__, __FILE__, __LINE__)
