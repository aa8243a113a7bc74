// Dynamic libraries: loading, optionally from a hidden temporary copy so the
// original can be replaced while it is in use, symbol look-up and unloading.

#include "platform/windows/os_windows.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"
#include "drivers/windows/file_access_windows.h"
#include "platform/windows/windows_utils.h"

namespace os_windows_library_local {

bool pdb_warning_shown = false;

Error copy_file(const String &p_from, const String &p_to) {
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	return dir->copy(p_from, p_to, -1);
}

void remove_file(const String &p_path) {
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	dir->remove(p_path);
}

} // namespace os_windows_library_local

Error OS_Windows::open_dynamic_library(const String &p_path, void *&r_library_handle) {
	return open_dynamic_library(p_path, r_library_handle, nullptr);
}

Error OS_Windows::open_dynamic_library(const String &p_path, void *&r_library_handle,
									   const OpenDynamicLibraryData *p_data) {
	String path = p_path;
	if (!FileAccess::exists(path)) {
		path = get_executable_path().get_base_dir().path_join(p_path.get_file());
	}
	ERR_FAIL_COND_V(!FileAccess::exists(path), ERR_FILE_NOT_FOUND);

	String load_path = path;
	bool temporary = p_data && p_data->generate_temp_files;
	if (temporary) {
		load_path = path.get_base_dir().path_join("~" + path.get_file());
		if (FileAccess::exists(load_path)) {
			os_windows_library_local::remove_file(load_path);
		}
		if (os_windows_library_local::copy_file(path, load_path) != OK) {
			ERR_FAIL_V_MSG(ERR_CANT_CREATE, "Error copying library: " + path);
		}
		FileAccessWindows()._set_hidden_attribute(load_path, true);
		if (!os_windows_library_local::pdb_warning_shown) {
			os_windows_library_local::pdb_warning_shown = true;
			WARN_PRINT("Renaming PDB files is only available in debug builds. If your libraries use PDB files, then "
					   "the original ones will be used.");
		}
	}

	Char16String file = WindowsUtils::fix_path(load_path).utf16();
	Char16String folder = WindowsUtils::fix_path(load_path.get_base_dir()).utf16();
	void *cookie = nullptr;
	HMODULE module;
	if (p_data && p_data->also_set_library_path) {
		cookie = AddDllDirectory(WindowsUtils::wide(folder));
		module = LoadLibraryExW(WindowsUtils::wide(file), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
	} else {
		// Dependencies come from the library's own folder and the system, never the current directory.
		module = LoadLibraryExW(WindowsUtils::wide(file), nullptr,
								LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
	}
	r_library_handle = reinterpret_cast<void *>(module);
	if (!r_library_handle) {
		String error = WindowsUtils::get_system_error_text(GetLastError());
		if (cookie) {
			RemoveDllDirectory(cookie);
		}
		if (temporary) {
			os_windows_library_local::remove_file(load_path);
		}
		ERR_FAIL_NULL_V_MSG(r_library_handle, ERR_CANT_OPEN,
							vformat("Can't open dynamic library: %s. Error: %s.", p_path, error));
	}
	if (cookie) {
		RemoveDllDirectory(cookie);
	}
	if (p_data && p_data->r_resolved_path) {
		*p_data->r_resolved_path = path;
	}
	if (temporary) {
		temp_libraries[r_library_handle] = load_path;
	}
	return OK;
}

void OS_Windows::remove_temp_library(void *p_library_handle) {
	if (!temp_libraries.has(p_library_handle)) {
		return;
	}
	os_windows_library_local::remove_file(temp_libraries[p_library_handle]);
	temp_libraries.erase(p_library_handle);
}

Error OS_Windows::close_dynamic_library(void *p_library_handle) {
	if (!FreeLibrary(reinterpret_cast<HMODULE>(p_library_handle))) {
		return FAILED;
	}
	remove_temp_library(p_library_handle);
	return OK;
}

Error OS_Windows::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name,
													void *&r_symbol_handle, bool p_optional) {
	r_symbol_handle = reinterpret_cast<void *>(
			GetProcAddress(reinterpret_cast<HMODULE>(p_library_handle), p_name.utf8().get_data()));
	if (r_symbol_handle) {
		return OK;
	}
	if (p_optional) {
		return ERR_CANT_RESOLVE;
	}
	ERR_FAIL_V_MSG(ERR_CANT_RESOLVE, vformat("Can't resolve symbol %s, error: \"%s\".", p_name,
											 WindowsUtils::get_system_error_text(GetLastError())));
}
