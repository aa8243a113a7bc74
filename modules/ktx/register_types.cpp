#include "modules/ktx/register_types.h"

#include "modules/ktx/texture_loader_ktx.h"

namespace ktx_register_types_local {

Ref<ResourceFormatKTX> resource_loader_ktx;

} // namespace ktx_register_types_local

void initialize_ktx_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ktx_register_types_local::resource_loader_ktx.instantiate();
	ResourceLoader::add_resource_format_loader(ktx_register_types_local::resource_loader_ktx);
}

void uninitialize_ktx_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ResourceLoader::remove_resource_format_loader(ktx_register_types_local::resource_loader_ktx);
	ktx_register_types_local::resource_loader_ktx.unref();
	Image::_ktx_mem_loader_func = nullptr;
}
