#include "main/main_services.h"

#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/string/translation_server.h"
#include "servers/display_server.h"

void main_load_uid_cache() {
	ResourceUID *uids = ResourceUID::get_singleton();
	uids->enable_path_lookup();
	// A project that was never imported has no cache; its paths stay as written.
	uids->load_from_cache(true);
	ProjectSettings *settings = ProjectSettings::get_singleton();
	for (const StringName &name : settings->get_autoload_order()) {
		ProjectSettings::AutoloadInfo autoload = settings->get_autoload(name);
		if (autoload.path.begins_with("uid://")) {
			autoload.path = ResourceUID::ensure_path(autoload.path);
			settings->add_autoload(autoload);
		}
	}
}

void main_apply_input_settings(Input *p_input, const DisplayServer *p_display) {
	p_input->set_agile_input_event_flushing(GLOBAL_DEF("input_devices/buffering/agile_event_flushing", false));
	if (GLOBAL_DEF_BASIC("input_devices/pointing/emulate_touch_from_mouse", false) &&
		!p_display->is_touchscreen_available()) {
		p_input->set_emulate_touch_from_mouse(true);
	}
	p_input->set_emulate_mouse_from_touch(GLOBAL_DEF_BASIC("input_devices/pointing/emulate_mouse_from_touch", true));
}

void main_setup_translations(const String &p_locale) {
	TranslationServer *server = TranslationServer::get_singleton();
	server->setup();
	if (!p_locale.is_empty()) {
		server->set_locale(p_locale);
	}
	server->load_translations(server->get_main_domain());
	ResourceLoader::load_translation_remap_table();
}
