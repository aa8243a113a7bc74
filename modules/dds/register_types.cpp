#include "modules/dds/register_types.h"

#include "modules/dds/image_saver_dds.h"
#include "modules/dds/texture_loader_dds.h"

namespace dds_register_types_local {

Ref<ResourceFormatDDS> resource_loader_dds;

} // namespace dds_register_types_local

void initialize_dds_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::save_dds_func = save_dds_file;
	Image::save_dds_buffer_func = save_dds_buffer;
	dds_register_types_local::resource_loader_dds.instantiate();
	ResourceLoader::add_resource_format_loader(dds_register_types_local::resource_loader_dds);
}

void uninitialize_dds_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ResourceLoader::remove_resource_format_loader(dds_register_types_local::resource_loader_dds);
	dds_register_types_local::resource_loader_dds.unref();
	Image::_dds_mem_loader_func = nullptr;
	Image::save_dds_func = nullptr;
	Image::save_dds_buffer_func = nullptr;
}
