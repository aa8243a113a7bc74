#include "modules/jpg/register_types.h"

#include "modules/jpg/image_loader_libjpeg_turbo.h"

namespace jpg_register_types_local {

Ref<ImageLoaderLibJPEGTurbo> image_loader_libjpeg_turbo;

} // namespace jpg_register_types_local

using namespace jpg_register_types_local;

void initialize_jpg_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_libjpeg_turbo.instantiate();
	ImageLoader::register_loader(image_loader_libjpeg_turbo);
}

void uninitialize_jpg_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_libjpeg_turbo);
	image_loader_libjpeg_turbo.unref();
}
