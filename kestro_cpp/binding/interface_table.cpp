#include "kestro_cpp/binding/interface_table.h"

#include <cstdio>

namespace kestro {

InterfaceTable zv;

namespace interface_table_local {

bool engine_is_recent_enough(const ZvVersion2 &p_version) {
	if (p_version.major != MIN_ENGINE_MAJOR) {
		return p_version.major > MIN_ENGINE_MAJOR;
	}
	if (p_version.minor != MIN_ENGINE_MINOR) {
		return p_version.minor > MIN_ENGINE_MINOR;
	}
	return p_version.patch >= MIN_ENGINE_PATCH;
}

} // namespace interface_table_local

bool load_interface(ZvGetProcAddress p_get_proc_address, ZvLibraryToken p_library) {
	using namespace interface_table_local;
	if (p_get_proc_address == nullptr) {
		std::fprintf(stderr, "ERROR: libkestro_cpp: the engine passed no interface look-up function.\n");
		return false;
	}
	InterfaceTable table;
	bool complete = true;
#define KESTRO_FETCH_FUNCTION(m_name, m_ret, ...)                                                                      \
	table.m_name = reinterpret_cast<m_ret (*)(__VA_ARGS__)>(p_get_proc_address(#m_name));                              \
	if (table.m_name == nullptr) {                                                                                     \
		std::fprintf(stderr, "ERROR: libkestro_cpp: the engine lacks the interface function '%s'.\n", #m_name);        \
		complete = false;                                                                                              \
	}
	KESTRO_INTERFACE_FUNCTIONS(KESTRO_FETCH_FUNCTION)
#undef KESTRO_FETCH_FUNCTION
	if (!complete) {
		return false;
	}
	ZvVersion2 version = {};
	table.get_zorva_version2(&version);
	if (!engine_is_recent_enough(version)) {
		std::fprintf(stderr,
					 "ERROR: libkestro_cpp requires engine version %u.%u.%u or newer, but the engine is %u.%u.%u.\n",
					 MIN_ENGINE_MAJOR, MIN_ENGINE_MINOR, MIN_ENGINE_PATCH, version.major, version.minor, version.patch);
		return false;
	}
	table.library = p_library;
	zv = table;
	return true;
}

void report_error(const char *p_text, const char *p_function, const char *p_file, int p_line) {
	zv.print_error(p_text, p_function, p_file, p_line, 0);
}

} // namespace kestro
