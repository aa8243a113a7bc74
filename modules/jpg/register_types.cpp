#include "modules/jpg/register_types.h"

#include "core/object/class_db.h"
#include "modules/jpg/image_loader_libjpeg_turbo.h"
#include "modules/jpg/movie_writer_mjpeg.h"

namespace jpg_register_types_local {

Ref<ImageLoaderLibJPEGTurbo> image_loader_libjpeg_turbo;
MovieWriterMJPEG *movie_writer_mjpeg = nullptr;

} // namespace jpg_register_types_local

using namespace jpg_register_types_local;

void initialize_jpg_module(ModuleInitializationLevel p_level) {
	if (p_level == MODULE_INITIALIZATION_LEVEL_SERVERS) {
		ClassDB::register_class<MovieWriterMJPEG>();
		movie_writer_mjpeg = memnew(MovieWriterMJPEG);
		MovieWriter::add_writer(movie_writer_mjpeg);
		return;
	}
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	image_loader_libjpeg_turbo.instantiate();
	ImageLoader::register_loader(image_loader_libjpeg_turbo);
}

void uninitialize_jpg_module(ModuleInitializationLevel p_level) {
	if (p_level == MODULE_INITIALIZATION_LEVEL_SERVERS) {
		if (movie_writer_mjpeg) {
			memdelete(movie_writer_mjpeg);
			movie_writer_mjpeg = nullptr;
		}
		return;
	}
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	ImageLoader::unregister_loader(image_loader_libjpeg_turbo);
	image_loader_libjpeg_turbo.unref();
}
