#include "main/main_services.h"

#include "core/config/engine.h"
#include "core/io/ip.h"
#include "core/io/resource_loader.h"
#include "core/os/time.h"
#include "core/string/translation_server.h"

void main_add_core_singletons() {
	Engine *engine = Engine::get_singleton();
	engine->add_singleton(Engine::Singleton("TranslationServer", TranslationServer::get_singleton()));
	engine->add_singleton(Engine::Singleton("Time", Time::get_singleton()));
	if (IP::get_singleton()) {
		engine->add_singleton(Engine::Singleton("IP", IP::get_singleton()));
	}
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
