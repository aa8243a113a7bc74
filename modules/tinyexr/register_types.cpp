#include "modules/tinyexr/register_types.h"

#include "modules/tinyexr/image_loader_tinyexr.h"
#include "modules/tinyexr/image_saver_tinyexr.h"

namespace tinyexr_register_types_local {

Ref<ImageLoaderTinyEXR> image_loader_tinyexr;

} // namespace tinyexr_register_types_local

using namespace tinyexr_register_types_local;

void initialize_tinyexr_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_tinyexr.instantiate();
	ImageLoader::register_loader(image_loader_tinyexr);
	Image::save_exr_func = save_exr;
	Image::save_exr_buffer_func = save_exr_buffer;
}

void uninitialize_tinyexr_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_tinyexr);
	image_loader_tinyexr.unref();
	Image::save_exr_func = nullptr;
	Image::save_exr_buffer_func = nullptr;
	Image::_exr_mem_loader_func = nullptr;
}
