#include "modules/bmp/register_types.h"

#include "modules/bmp/image_loader_bmp.h"

namespace bmp_register_types_local {

Ref<ImageLoaderBMP> image_loader_bmp;

} // namespace bmp_register_types_local

using namespace bmp_register_types_local;

void initialize_bmp_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_bmp.instantiate();
	ImageLoader::register_loader(image_loader_bmp);
}

void uninitialize_bmp_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_bmp);
	image_loader_bmp.unref();
}
