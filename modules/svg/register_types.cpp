#include "modules/svg/register_types.h"

#include "modules/svg/image_loader_svg.h"

namespace svg_register_types_local {

Ref<ImageLoaderSVG> image_loader_svg;

} // namespace svg_register_types_local

using namespace svg_register_types_local;

void initialize_svg_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_svg.instantiate();
	ImageLoader::register_loader(image_loader_svg);
}

void uninitialize_svg_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE || image_loader_svg.is_null()) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_svg);
	image_loader_svg.unref();
}
