// The start of the run: command-line arguments left for the project, the main
// loop object, the root window's settings, the main scene and the movie.

#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/crypto/crypto.h"
#include "core/extension/zvextension_manager.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/typedefs.h"
#include "main/main_start_steps.h"
#include "main/main_state.h"
#include "scene/main/scene_tree.h"
#include "servers/display_server.h"
#include "servers/movie_writer/movie_writer.h"

namespace main_start_local {

const char *const SCENE_EXTENSIONS[] = {".scn", ".tscn", ".escn", ".res", ".tres"};

void refuse_scene_path(const char *p_what) {
	ERR_PRINT(String(p_what) +
			  " was specified on the command line, but this Zorva binary was compiled without support for path "
			  "overrides. Aborting.\nTo be able to use it, use the `disable_path_overrides=no` SCons option when "
			  "compiling Zorva.\n");
}

// The arguments the OS kept for the project; false when one is refused.
bool check_arguments(const List<String> &p_args) {
	bool positional_taken = false;
	for (const List<String>::Element *E = p_args.front(); E; E = E->next()) {
		const String &arg = E->get();
		if (arg == "--check-only") {
			continue;
		}
		if (arg == "--scene") {
			refuse_scene_path("`--scene`");
			return false;
		}
		if (!arg.is_empty() && !arg.begins_with("-") && !positional_taken) {
			positional_taken = true;
			const String path = ResourceUID::ensure_path(arg);
			for (const char *extension : SCENE_EXTENSIONS) {
				if (path.ends_with(extension)) {
					refuse_scene_path("Scene path");
					return false;
				}
			}
		} else if (E->next()) {
			if (arg == "-s" || arg == "--script" || arg == "--main-loop") {
				E = E->next();
			}
		} else if (arg.begins_with("--export-")) {
			ERR_PRINT("Missing export preset name, aborting.");
			return false;
		}
	}
	return true;
}

// The main scene's path, through the UID registry when the setting names a
// UID; false when the UID cannot be known because the project has no cache.
bool resolve_main_scene(String &r_path) {
	r_path = GLOBAL_GET("application/run/main_scene");
	if (!r_path.begins_with("uid://")) {
		return true;
	}
	const ResourceUID *uids = ResourceUID::get_singleton();
	const ResourceUID::ID id = uids->text_to_id(r_path);
	if (!uids->has_id(id) && !FileAccess::exists(ResourceUID::cache_file_path())) {
		return false;
	}
	r_path = uids->get_id_path(id);
	return true;
}

// Everything a scene tree gets at start: sub-window embedding, the project's
// resource loaders and savers, the autoloads, the root window's settings and
// the main scene.
int start_scene_tree(const MainState &p_state, SceneTree *p_tree, const String &p_main_scene, bool &r_icon_set) {
	main_embed_subwindows(p_tree->get_root(), p_state.startup.single_window);
	ResourceLoader::add_script_class_loaders();
	ResourceSaver::add_custom_savers();
	if (!p_main_scene.is_empty()) {
		main_load_autoloads(p_tree->get_root());
	}
	main_apply_root_window_settings(p_tree);
	String local_path;
	if (!p_main_scene.is_empty() && main_localize_scene_path(p_main_scene, local_path) != 0) {
		return 1;
	}
	// Verifying TLS clients trust this bundle; empty leaves the choice to the crypto back end.
	Crypto::load_default_certificates(GLOBAL_DEF("network/tls/certificate_bundle_override", String()));
	if (!p_main_scene.is_empty()) {
		return main_load_main_scene(p_tree, local_path, r_icon_set);
	}
	return 0;
}

// Starts recording when set-up found a movie writer, at the size the project's window shows.
void start_movie(const MainState &p_state) {
	if (!p_state.movie_writer) {
		return;
	}
	Vector2i size(GLOBAL_GET("display/window/size/viewport_width"), GLOBAL_GET("display/window/size/viewport_height"));
	if (String(GLOBAL_GET("display/window/stretch/mode")) != "viewport") {
		const int width_override = GLOBAL_GET("display/window/size/window_width_override");
		const int height_override = GLOBAL_GET("display/window/size/window_height_override");
		size.x = width_override > 0 ? width_override : size.x;
		size.y = height_override > 0 ? height_override : size.y;
	}
	p_state.movie_writer->begin(size, uint32_t(p_state.startup.fixed_fps),
								Engine::get_singleton()->get_write_movie_path());
}

} // namespace main_start_local

int Main::start() {
	MainState &state = main_state();
	ERR_FAIL_COND_V(!state.start_success, 1);
	state.clock.last_cpu_ticks = state.clock.current_cpu_ticks = OS::get_singleton()->get_ticks_usec();
	if (!main_start_local::check_arguments(OS::get_singleton()->get_cmdline_args())) {
		return 1;
	}
	// A negative time from the project means no wait, not an unsigned wrap.
	const int64_t minimum_display_msec =
			GLOBAL_DEF(PropertyInfo(Variant::INT, "application/boot_splash/minimum_display_time", PROPERTY_HINT_RANGE,
									"0,100,1,or_greater,suffix:ms"),
					   0);
	const uint64_t minimum_display_usec = uint64_t(MAX(minimum_display_msec, int64_t(0))) * 1000;
	String main_scene;
	if (!main_start_local::resolve_main_scene(main_scene)) {
		const char *message =
				"Main scene's path could not be resolved from UID. Make sure the project is imported first. Aborting.";
		OS::get_singleton()->alert(message, "ALERT!");
		ERR_FAIL_V_MSG(1, message);
	}

	MainLoop *main_loop = nullptr;
	if (main_create_main_loop(GLOBAL_GET("application/run/main_loop_type"), main_loop) != 0) {
		return 1;
	}
	OS::get_singleton()->set_main_loop(main_loop);
	bool icon_set = false;
	SceneTree *tree = Object::cast_to<SceneTree>(main_loop);
	if (tree && main_start_local::start_scene_tree(state, tree, main_scene, icon_set) != 0) {
		return 1;
	}
	main_set_default_icon(icon_set);
	main_start_local::start_movie(state);
	ZVExtensionManager::get_singleton()->run_startup_callbacks();
	// The boot splash stays up for its minimum time, counted from start-up.
	const uint64_t elapsed = OS::get_singleton()->get_ticks_usec();
	if (minimum_display_usec != 0 && elapsed < minimum_display_usec) {
		OS::get_singleton()->delay_usec(uint32_t(MIN(minimum_display_usec - elapsed, uint64_t(UINT32_MAX))));
	}
	return 0;
}
