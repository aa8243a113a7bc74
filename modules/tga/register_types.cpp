#include "modules/tga/register_types.h"

#include "modules/tga/image_loader_tga.h"

namespace tga_register_types_local {

Ref<ImageLoaderTGA> image_loader_tga;

} // namespace tga_register_types_local

using namespace tga_register_types_local;

void initialize_tga_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_tga.instantiate();
	ImageLoader::register_loader(image_loader_tga);
}

void uninitialize_tga_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_tga);
	image_loader_tga.unref();
}
