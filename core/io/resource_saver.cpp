#include "core/io/resource_saver.h"

#include "core/config/project_settings.h"

Ref<ResourceFormatSaver> ResourceSaver::savers[MAX_SAVERS];
int ResourceSaver::saver_count = 0;

Error ResourceSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	ERR_FAIL_NULL_V_MSG(p_resource.ptr(), ERR_INVALID_PARAMETER,
						vformat("Can't save empty resource to path '%s'.", p_path));
	const String path = p_path.is_empty() ? p_resource->get_path() : p_path;
	ERR_FAIL_COND_V_MSG(path.is_empty(), ERR_INVALID_PARAMETER,
						"Can't save resource to empty path. Provide non-empty path or a Resource with non-empty "
						"resource_path.");
	Error result = ERR_FILE_UNRECOGNIZED;
	for (int i = 0; i < saver_count; i++) {
		if (!savers[i]->recognize(p_resource) || !savers[i]->recognize_path(p_resource, path)) {
			continue;
		}
		const String previous_path = p_resource->get_path();
		const bool change_path = (p_flags & FLAG_CHANGE_PATH) != 0;
		if (change_path) {
			const ProjectSettings *settings = ProjectSettings::get_singleton();
			p_resource->set_path(settings ? settings->localize_path(path) : path);
		}
		result = savers[i]->save(p_resource, path, p_flags);
		if (change_path) {
			// The saved resource is known under the path it was saved to only
			// while saving; a failed save must not leave it renamed either.
			p_resource->set_path(previous_path);
		}
		if (result == OK) {
			return OK;
		}
	}
	return result;
}

Error ResourceSaver::set_uid(const String &p_path, int64_t p_uid) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER,
						"Can't update UID to empty path. Provide non-empty path.");
	Error result = ERR_FILE_UNRECOGNIZED;
	for (int i = 0; i < saver_count; i++) {
		result = savers[i]->set_uid(p_path, p_uid);
		if (result == OK) {
			break;
		}
	}
	return result;
}

void ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) {
	for (int i = 0; i < saver_count; i++) {
		savers[i]->get_recognized_extensions(p_resource, p_extensions);
	}
}

void ResourceSaver::add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	ERR_FAIL_COND(saver_count >= MAX_SAVERS);
	if (p_at_front) {
		for (int i = saver_count; i > 0; i--) {
			savers[i] = savers[i - 1];
		}
		savers[0] = p_format_saver;
	} else {
		savers[saver_count] = p_format_saver;
	}
	saver_count++;
}

void ResourceSaver::remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	int i = 0;
	while (i < saver_count && savers[i] != p_format_saver) {
		i++;
	}
	ERR_FAIL_COND(i >= saver_count);
	for (; i < saver_count - 1; i++) {
		savers[i] = savers[i + 1];
	}
	savers[saver_count - 1] = Ref<ResourceFormatSaver>();
	saver_count--;
}
