// The project's window settings applied to the scene tree's root window at
// start: sub-window embedding, quit behaviour, content stretch, title and the
// 2D defaults.

#include "main/main_start_steps.h"

#include "core/config/project_settings.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "servers/display_server.h"

namespace root_window_settings_local {

// The index of p_text among p_names (compared exactly); 0 for any other text.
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
const char *const STRETCH_SCALE_MODES[] = {"fractional", "integer"};

void apply_quit_behaviour(SceneTree *p_tree) {
	p_tree->set_auto_accept_quit(GLOBAL_GET("application/config/auto_accept_quit"));
	p_tree->set_quit_on_go_back(GLOBAL_GET("application/config/quit_on_go_back"));
}

void apply_content_scale(Window *p_root) {
	p_root->set_content_scale_mode(
			Window::ContentScaleMode(index_of(GLOBAL_GET("display/window/stretch/mode"), STRETCH_MODES, 3)));
	p_root->set_content_scale_aspect(
			Window::ContentScaleAspect(index_of(GLOBAL_GET("display/window/stretch/aspect"), STRETCH_ASPECTS, 5)));
	p_root->set_content_scale_stretch(Window::ContentScaleStretch(
			index_of(GLOBAL_GET("display/window/stretch/scale_mode"), STRETCH_SCALE_MODES, 2)));
	p_root->set_content_scale_size(Vector2i(GLOBAL_GET("display/window/size/viewport_width"),
											GLOBAL_GET("display/window/size/viewport_height")));
	p_root->set_content_scale_factor(GLOBAL_GET("display/window/stretch/scale"));
}

} // namespace root_window_settings_local

void main_embed_subwindows(Window *p_root, bool p_single_window) {
	const bool embed = GLOBAL_GET("display/window/subwindows/embed_subwindows");
	if (p_single_window || embed || !DisplayServer::get_singleton()->has_feature(DisplayServer::FEATURE_SUBWINDOWS)) {
		p_root->set_embedding_subwindows(true);
	}
}

void main_apply_root_window_settings(SceneTree *p_tree) {
	Window *root = p_tree->get_root();
	root_window_settings_local::apply_quit_behaviour(p_tree);
	root_window_settings_local::apply_content_scale(root);
	root_window_settings_local::apply_quit_behaviour(p_tree);
	const String title = TranslationServer::get_singleton()->get_main_domain()->translate(
			String(GLOBAL_GET("application/config/name")), StringName());
	DisplayServer::get_singleton()->window_set_title(title);
	root->set_snap_controls_to_pixels(GLOBAL_GET("gui/common/snap_controls_to_pixels"));
	root->set_drag_threshold(GLOBAL_GET("gui/common/drag_threshold"));
	root->set_use_oversampling(GLOBAL_GET("gui/fonts/dynamic_fonts/use_oversampling"));
	root->set_default_canvas_item_texture_filter(
			GLOBAL_GET("rendering/textures/canvas_textures/default_texture_filter"));
	root->set_default_canvas_item_texture_repeat(
			GLOBAL_GET("rendering/textures/canvas_textures/default_texture_repeat"));
}
