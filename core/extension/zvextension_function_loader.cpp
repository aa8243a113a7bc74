#include "core/extension/zvextension_function_loader.h"

#include "core/extension/zvextension.h"

Error ZVExtensionFunctionLoader::open_library(const String &p_path) {
	ERR_FAIL_COND_V_MSG(!p_path.begins_with("libzorva://"), ERR_FILE_NOT_FOUND,
						"Function based ZVExtensions should have a path starting with libzorva://");
	ERR_FAIL_COND_V_MSG(!initialization_function, ERR_DOES_NOT_EXIST,
						"Initialization function is required for function based ZVExtensions.");
	library_path = p_path;
	return OK;
}

Error ZVExtensionFunctionLoader::initialize(ZVExtensionInterfaceGetProcAddress p_get_proc_address,
											const Ref<ZVExtension> &p_extension,
											ZVExtensionInitialization *r_initialization) {
	ERR_FAIL_COND_V_MSG(!initialization_function, ERR_DOES_NOT_EXIST,
						"Initialization function is required for function based ZVExtensions.");
	if (initialization_function(p_get_proc_address, p_extension.ptr(), r_initialization)) {
		return OK;
	}
	ERR_FAIL_V_MSG(FAILED, "ZVExtension initialization function for '" + library_path + "' returned an error.");
}

void ZVExtensionFunctionLoader::close_library() {
	initialization_function = nullptr;
	library_path = String();
}
