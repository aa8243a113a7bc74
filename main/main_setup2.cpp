// The second set-up phase: the servers, the window requests, the text server,
// the scene layer and the physics servers.

#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "main/help_text.h"
#include "main/main_debugger.h"
#include "main/main_services.h"
#include "main/main_state.h"
#include "modules/register_module_types.h"
#include "scene/register_scene_types.h"
#include "scene/theme/theme_db.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/movie_writer/movie_writer.h"
#include "servers/navigation_server.h"
#include "servers/physics_2d/physics_server_2d_dummy.h"
#include "servers/physics_3d/physics_server_3d_dummy.h"
#include "servers/register_server_types.h"
#include "servers/rendering/rendering_server_default.h"
#include "servers/text/text_server_dummy.h"
#include "servers/xr_server.h"

namespace main_setup2_local {

void create_rendering_server(MainState &p_state) {
	p_state.rendering_server = memnew(RenderingServerDefault(p_state.choices.separate_render_thread));
	p_state.rendering_server->init();
	p_state.rendering_server->set_render_loop_enabled(!p_state.startup.disable_render_loop);
	if (p_state.startup.gpu_profile || GLOBAL_GET("debug/settings/stdout/print_gpu_profile")) {
		p_state.rendering_server->set_print_gpu_profile(true);
	}
}

void apply_window_requests(MainState &p_state) {
	const StartupState &startup = p_state.startup;
	DisplayServer *display = p_state.display_server;
	if (startup.embed_parent_window_id == 0) {
		if (!startup.windowed_requested) {
			if (startup.maximized_requested) {
				display->window_set_mode(DisplayServer::WINDOW_MODE_MAXIMIZED);
			} else if (startup.fullscreen_requested) {
				display->window_set_mode(DisplayServer::WINDOW_MODE_FULLSCREEN);
			}
		}
		if (startup.always_on_top_requested) {
			display->window_set_flag(DisplayServer::WINDOW_FLAG_ALWAYS_ON_TOP, true);
		}
	}
	const Color clear_color =
			GLOBAL_DEF_BASIC("rendering/environment/defaults/default_clear_color", Color(0.3, 0.3, 0.3));
	p_state.rendering_server->set_default_clear_color(clear_color);
	GLOBAL_DEF_BASIC("application/config/icon", String());
	GLOBAL_DEF("application/config/macos_native_icon", String());
	GLOBAL_DEF("application/config/windows_native_icon", String());
	if (p_state.input) {
		main_apply_input_settings(p_state.input, display);
	}
}

Error choose_text_server(MainState &p_state) {
	TextServerManager *manager = p_state.text_server_manager;
	GLOBAL_DEF_RST("internationalization/rendering/text_driver", String());
	if (p_state.startup.text_driver.is_empty()) {
		p_state.startup.text_driver = GLOBAL_GET("internationalization/rendering/text_driver");
	}
	for (int i = 0; i < manager->get_interface_count() && !p_state.startup.text_driver.is_empty(); i++) {
		if (manager->get_interface(i)->get_name() == p_state.startup.text_driver) {
			p_state.text_driver_index = i;
			break;
		}
	}
	if (p_state.text_driver_index < 0) {
		int best = 0;
		for (int i = 0; i < manager->get_interface_count(); i++) {
			const int features = __builtin_popcountll(uint64_t(manager->get_interface(i)->get_features()));
			if (features >= best) {
				best = features;
				p_state.text_driver_index = i;
			}
		}
	}
	ERR_FAIL_COND_V_MSG(p_state.text_driver_index < 0, ERR_CANT_CREATE,
						"TextServer: Unable to create TextServer interface.");
	const Ref<TextServer> chosen = manager->get_interface(p_state.text_driver_index);
	manager->set_primary_interface(chosen);
	if (chosen->has_feature(TextServer::FEATURE_USE_SUPPORT_DATA)) {
		chosen->load_support_data("res://" + chosen->get_support_data_filename());
	}
	return OK;
}

template <typename Server, typename Manager, typename Dummy>
Server *create_physics_server(Manager *p_manager, const char *p_warning) {
	Server *server = p_manager->new_server(GLOBAL_GET(Manager::setting_property_name));
	if (!server) {
		server = p_manager->new_default_server();
	}
	if (!server) {
		WARN_PRINT(vformat(p_warning, Manager::setting_property_name));
		server = memnew(Dummy);
	}
	server->init();
	return server;
}

void finalize_setup(MainState &p_state) {
	p_state.physics_server_3d = create_physics_server<PhysicsServer3D, PhysicsServer3DManager, PhysicsServer3DDummy>(
			p_state.physics_server_3d_manager,
			"Falling back to dummy PhysicsServer3D; 3D physics functionality will be disabled. If this is intended, "
			"set the %s project setting to Dummy.");
	p_state.physics_server_2d = create_physics_server<PhysicsServer2D, PhysicsServer2DManager, PhysicsServer2DDummy>(
			p_state.physics_server_2d_manager,
			"Falling back to dummy PhysicsServer2D; 2D physics functionality will be disabled. If this is intended, "
			"set the %s project setting to Dummy.");
	p_state.theme_db->initialize_theme();
}

// Undoes the servers step when no display server could be created.
Error unwind_display_failure(MainState &p_state, Error p_error) {
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_SERVERS);
	unregister_server_types();
	if (p_state.input) {
		memdelete(p_state.input);
		p_state.input = nullptr;
	}
	if (p_state.text_server_manager) {
		memdelete(p_state.text_server_manager);
		p_state.text_server_manager = nullptr;
	}
	memdelete(p_state.physics_server_3d_manager);
	p_state.physics_server_3d_manager = nullptr;
	memdelete(p_state.physics_server_2d_manager);
	p_state.physics_server_2d_manager = nullptr;
	return p_error;
}

} // namespace main_setup2_local

using namespace main_setup2_local;

Error Main::setup2(bool p_show_boot_logo) {
	MainState &state = main_state();
	Thread::make_main_thread();
	print_version_banner(false);

	state.text_server_manager = memnew(TextServerManager);
	state.text_server_manager->add_interface(Ref<TextServer>(memnew(TextServerDummy)));
	state.physics_server_3d_manager = memnew(PhysicsServer3DManager);
	state.physics_server_2d_manager = memnew(PhysicsServer2DManager);
	register_server_types();
	initialize_modules(MODULE_INITIALIZATION_LEVEL_SERVERS);
	state.input = memnew(Input);

	const Error display_error =
			main_create_display_server(state.startup, state.choices.rendering_driver, state.display_server);
	if (display_error != OK) {
		return unwind_display_failure(state, display_error);
	}
	create_rendering_server(state);
	AudioDriverManager::initialize(state.startup.audio_driver_index);
	state.audio_server = memnew(AudioServer);
	state.audio_server->init();
	state.xr_server = memnew(XRServer);
	Engine::get_singleton()->print_header("");
	register_core_singletons();

	apply_window_requests(state);
	// The boot splash needs images in the renderer, which draws nothing yet;
	// p_show_boot_logo has nothing to show.
	(void)p_show_boot_logo;
	main_setup_translations(state.startup.locale);
	const Error text_error = choose_text_server(state);
	if (text_error != OK) {
		return text_error;
	}
	state.theme_db = memnew(ThemeDB);
	NavigationServerManager::initialize_servers();
	register_scene_types();
	initialize_modules(MODULE_INITIALIZATION_LEVEL_SCENE);
	const String movie_path = Engine::get_singleton()->get_write_movie_path();
	if (!movie_path.is_empty()) {
		state.movie_writer = MovieWriter::writer_for_path(movie_path);
		if (!state.movie_writer) {
			ERR_PRINT("Can't find movie writer for file type, aborting: " + movie_path);
			Engine::get_singleton()->set_write_movie_path(String());
		}
	}
	// The project's global script classes are known by now; its loaders and savers join the tables.
	ResourceLoader::add_script_class_loaders();
	ResourceSaver::add_custom_savers();
	finalize_setup(state);
	main_start_debugger_profiling(state.startup.profiling);
	state.start_success = true;
	return OK;
}
