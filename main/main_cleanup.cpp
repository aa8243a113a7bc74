// Clean-up: everything set-up and start created, deleted in a fixed order.

#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/io/logger.h"
#include "core/io/packed_data.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/string_name.h"
#include "core/string/translation_server.h"
#include "drivers/register_driver_types.h"
#include "main/main_debugger.h"
#include "main/main_state.h"
#include "main/performance.h"
#include "modules/register_module_types.h"
#include "scene/theme/theme_db.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/movie_writer/movie_writer.h"
#include "servers/navigation_server.h"
#include "servers/physics_server_2d.h"
#include "servers/physics_server_3d.h"
#include "servers/register_server_types.h"
#include "servers/rendering_server.h"
#include "servers/text_server.h"
#include "servers/xr_server.h"

namespace main_cleanup_local {

template <typename T>
void delete_if_any(T *&r_object) {
	if (r_object) {
		memdelete(r_object);
		r_object = nullptr;
	}
}

void cleanup_servers(MainState &p_state) {
	p_state.rendering_server->sync();
	p_state.rendering_server->global_shader_parameters_clear();
	ZVExtensionManager::get_singleton()->deinitialize_extensions(ZVExtension::INITIALIZATION_LEVEL_SCENE);
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_SCENE);
	memdelete(p_state.theme_db);
	p_state.theme_db = nullptr;
	NavigationServerManager::finalize_servers();
	p_state.physics_server_3d->finish();
	memdelete(p_state.physics_server_3d);
	p_state.physics_server_3d = nullptr;
	p_state.physics_server_2d->finish();
	memdelete(p_state.physics_server_2d);
	p_state.physics_server_2d = nullptr;
	ZVExtensionManager::get_singleton()->deinitialize_extensions(ZVExtension::INITIALIZATION_LEVEL_SERVERS);
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_SERVERS);
	delete_if_any(p_state.xr_server);
	if (p_state.audio_server) {
		p_state.audio_server->finish();
		delete_if_any(p_state.audio_server);
	}
	OS::get_singleton()->finalize();
	p_state.rendering_server->finish();
	memdelete(p_state.rendering_server);
	p_state.rendering_server = nullptr;
	memdelete(p_state.display_server);
	p_state.display_server = nullptr;
}

void cleanup_singletons(MainState &p_state) {
	ResourceLoader::clear_translation_remap_table();
	delete_if_any(p_state.input);
	delete_if_any(p_state.packed_data);
	delete_if_any(p_state.performance);
	delete_if_any(p_state.input_map);
	delete_if_any(p_state.translation_server);
	delete_if_any(p_state.text_server_manager);
	delete_if_any(p_state.physics_server_3d_manager);
	delete_if_any(p_state.physics_server_2d_manager);
	delete_if_any(p_state.globals);
}

} // namespace main_cleanup_local

using namespace main_cleanup_local;

void Main::cleanup() {
	MainState &state = main_state();
	Thread::make_main_thread();
	ERR_FAIL_COND(!state.start_success);
	OS *os = OS::get_singleton();

	ZVExtensionManager::get_singleton()->run_shutdown_callbacks();
	for (int i = 0; i < state.text_server_manager->get_interface_count(); i++) {
		state.text_server_manager->get_interface(i)->cleanup();
	}
	if (state.movie_writer) {
		state.movie_writer->finish();
		state.movie_writer = nullptr;
	}
	if (os->get_exit_status() == 0) {
		os->remove_recovery_lock();
	}
	MessageQueue::get_singleton()->flush();
	os->delete_main_loop();
	os->set_command_line("", List<String>(), List<String>());

	ResourceLoader::remove_script_loaders();
	ResourceSaver::remove_script_savers();
	ScriptServer::finish_languages();
	cleanup_servers(state);
	unregister_server_types();
	main_cleanup_debugger();
	cleanup_singletons(state);

	MessageQueue::get_singleton()->flush();
	delete_if_any(state.message_queue);
	unregister_core_driver_types();
	unregister_core_extensions();
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_CORE);
	// The log file holds an object of the core, which goes next.
	if (state.file_logger) {
		os->remove_logger(state.file_logger);
		state.file_logger = nullptr;
	}
	delete_if_any(state.time);
	delete_if_any(state.engine);
	unregister_core_types();
	StringName::cleanup();
	os->finalize_core();
	Thread::release_main_thread();
	state.start_success = false;
}
