#include "core/extension/zvextension_resource_loader.h"

#include "core/extension/zvextension_manager.h"

Ref<Resource> ZVExtensionResourceLoader::load(const String &p_path, const String &, Error *r_error, bool, float *,
											  CacheMode) {
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
	if (!manager->is_extension_loaded(p_path)) {
		const ZVExtensionManager::LoadStatus status = manager->load_extension(p_path);
		if (status != ZVExtensionManager::LOAD_STATUS_OK && status != ZVExtensionManager::LOAD_STATUS_ALREADY_LOADED) {
			if (r_error) {
				*r_error = FAILED;
			}
			return Ref<Resource>();
		}
	}
	return manager->get_extension(p_path);
}

void ZVExtensionResourceLoader::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("zvextension");
}

bool ZVExtensionResourceLoader::handles_type(const String &p_type) const {
	return p_type == "ZVExtension";
}

String ZVExtensionResourceLoader::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "zvextension" ? "ZVExtension" : "";
}
