#include "modules/hdr/register_types.h"

#include "modules/hdr/image_loader_hdr.h"

namespace hdr_register_types_local {

Ref<ImageLoaderHDR> image_loader_hdr;

} // namespace hdr_register_types_local

using namespace hdr_register_types_local;

void initialize_hdr_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_hdr.instantiate();
	ImageLoader::register_loader(image_loader_hdr);
}

void uninitialize_hdr_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_hdr);
	image_loader_hdr.unref();
}
