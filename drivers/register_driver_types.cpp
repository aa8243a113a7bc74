#include "drivers/register_driver_types.h"

#include "core/io/image_loader.h"
#include "drivers/png/image_loader_png.h"
#include "drivers/png/resource_saver_png.h"

namespace register_driver_types_local {

Ref<ImageLoaderPNG> image_loader_png;
Ref<ResourceSaverPNG> resource_saver_png;

} // namespace register_driver_types_local

using namespace register_driver_types_local;

void register_core_driver_types() {
	image_loader_png.instantiate();
	ImageLoader::register_loader(image_loader_png);
	resource_saver_png.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_png);
}

void unregister_core_driver_types() {
	ImageLoader::unregister_loader(image_loader_png);
	image_loader_png.unref();
	ResourceSaver::remove_resource_format_saver(resource_saver_png);
	resource_saver_png.unref();
}
