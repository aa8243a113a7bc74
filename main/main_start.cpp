// The start of the run: command-line arguments left for the project, the main
// loop object and the root window's settings.

#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/crypto/crypto.h"
#include "core/io/file_access.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/typedefs.h"
#include "main/main_state.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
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

int index_of(const String &p_text, const char *const *p_names, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (p_text == p_names[i]) {
			return i;
		}
	}
	return 0;
}

const char *const STRETCH_MODES[] = {"disabled", "canvas_items", "viewport"};
const char *const STRETCH_ASPECTS[] = {"ignore", "keep", "keep_width", "keep_height", "expand"};

void apply_quit_behaviour(SceneTree *p_tree) {
	p_tree->set_auto_accept_quit(GLOBAL_GET("application/config/auto_accept_quit"));
	p_tree->set_quit_on_go_back(GLOBAL_GET("application/config/quit_on_go_back"));
}

// The root window's settings from the project, after the autoloads.
void apply_root_window_settings(SceneTree *p_tree) {
	Window *root = p_tree->get_root();
	apply_quit_behaviour(p_tree);
	root->set_content_scale_mode(
			Window::ContentScaleMode(index_of(GLOBAL_GET("display/window/stretch/mode"), STRETCH_MODES, 3)));
	root->set_content_scale_aspect(
			Window::ContentScaleAspect(index_of(GLOBAL_GET("display/window/stretch/aspect"), STRETCH_ASPECTS, 5)));
	root->set_content_scale_size(Vector2i(GLOBAL_GET("display/window/size/viewport_width"),
										  GLOBAL_GET("display/window/size/viewport_height")));
	root->set_content_scale_factor(GLOBAL_GET("display/window/stretch/scale"));
	apply_quit_behaviour(p_tree);
	DisplayServer::get_singleton()->window_set_title(GLOBAL_GET("application/config/name"));
}

} // namespace main_start_local

using namespace main_start_local;

int Main::start() {
	MainState &state = main_state();
	ERR_FAIL_COND_V(!state.start_success, 1);
	state.clock.last_cpu_ticks = state.clock.current_cpu_ticks = OS::get_singleton()->get_ticks_usec();
	if (!check_arguments(OS::get_singleton()->get_cmdline_args())) {
		return 1;
	}
	// Verifying TLS clients trust this bundle; empty leaves the choice to the crypto back end.
	Crypto::load_default_certificates(GLOBAL_DEF("network/tls/certificate_bundle_override", String()));
	// A negative time from the project means no wait, not an unsigned wrap.
	const int64_t minimum_display_msec = GLOBAL_DEF("application/boot_splash/minimum_display_time", 0);
	const uint64_t minimum_display_usec = uint64_t(MAX(minimum_display_msec, int64_t(0))) * 1000;
	String main_scene;
	if (!resolve_main_scene(main_scene)) {
		const char *message =
				"Main scene's path could not be resolved from UID. Make sure the project is imported first. Aborting.";
		OS::get_singleton()->alert(message, "ALERT!");
		ERR_FAIL_V_MSG(1, message);
	}

	String main_loop_type = GLOBAL_GET("application/run/main_loop_type");
	if (main_loop_type.is_empty()) {
		main_loop_type = "SceneTree";
	}
	MainLoop *main_loop = Object::cast_to<MainLoop>(ClassDB::instantiate(main_loop_type));
	if (!main_loop) {
		const String message = "Error: Invalid MainLoop script base type: " + main_loop_type;
		OS::get_singleton()->alert(message, "ALERT!");
		ERR_FAIL_V_MSG(1, vformat("The global class %s does not inherit from SceneTree or MainLoop.", main_loop_type));
	}
	OS::get_singleton()->set_main_loop(main_loop);
	if (SceneTree *tree = Object::cast_to<SceneTree>(main_loop)) {
		const bool embed = GLOBAL_GET("display/window/subwindows/embed_subwindows");
		if (state.startup.single_window || embed ||
			!DisplayServer::get_singleton()->has_feature(DisplayServer::FEATURE_SUBWINDOWS)) {
			tree->get_root()->set_embedding_subwindows(true);
		}
		apply_root_window_settings(tree);
	}
	if (state.movie_writer) {
		Vector2i movie_size(GLOBAL_GET("display/window/size/viewport_width"),
							GLOBAL_GET("display/window/size/viewport_height"));
		if (String(GLOBAL_GET("display/window/stretch/mode")) != "viewport") {
			const int width_override = GLOBAL_GET("display/window/size/window_width_override");
			const int height_override = GLOBAL_GET("display/window/size/window_height_override");
			movie_size.x = width_override > 0 ? width_override : movie_size.x;
			movie_size.y = height_override > 0 ? height_override : movie_size.y;
		}
		state.movie_writer->begin(movie_size, uint32_t(state.startup.fixed_fps),
								  Engine::get_singleton()->get_write_movie_path());
	}
	// The boot splash stays up for its minimum time, counted from start-up.
	const uint64_t elapsed = OS::get_singleton()->get_ticks_usec();
	if (minimum_display_usec != 0 && elapsed < minimum_display_usec) {
		OS::get_singleton()->delay_usec(uint32_t(MIN(minimum_display_usec - elapsed, uint64_t(UINT32_MAX))));
	}
	return 0;
}
