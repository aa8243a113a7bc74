#include "core/input/input_map.h"

// The built-in interface actions and their default events, in the order the
// settings store defines their "input/" settings. A ".macos" entry is the
// feature-tag variant of the plain entry just before it.

namespace input_map_builtin_local {

enum class BuiltinKind : uint8_t {
	NONE,
	KEY,
	JOY_BUTTON,
	JOY_AXIS,
};

struct BuiltinEvent {
	BuiltinKind kind = BuiltinKind::NONE;
	int32_t code = 0;
	float axis_value = 0.0f;
};

struct BuiltinAction {
	const char *name;
	BuiltinEvent events[4];
};

constexpr BuiltinEvent key(auto... p_parts) {
	return BuiltinEvent{BuiltinKind::KEY, (int32_t(p_parts) | ...), 0.0f};
}

constexpr BuiltinEvent button(JoyButton p_button) {
	return BuiltinEvent{BuiltinKind::JOY_BUTTON, p_button, 0.0f};
}

constexpr BuiltinEvent axis(JoyAxis p_axis, float p_value) {
	return BuiltinEvent{BuiltinKind::JOY_AXIS, p_axis, p_value};
}

// One entry a line: the name, then up to four default events.
// clang-format off
constexpr BuiltinAction BUILTIN_ACTIONS[] = {
		{"ui_accept", {key(KEY_ENTER), key(KEY_KP_ENTER), key(KEY_SPACE)}},
		{"ui_select", {button(JOY_BUTTON_Y), key(KEY_SPACE)}},
		{"ui_cancel", {key(KEY_ESCAPE)}},
		{"ui_close_dialog", {key(KEY_ESCAPE)}},
		{"ui_close_dialog.macos", {key(KEY_MASK_META, KEY_W), key(KEY_ESCAPE)}},
		{"ui_focus_next", {key(KEY_TAB)}},
		{"ui_focus_prev", {key(KEY_MASK_SHIFT, KEY_TAB)}},
		{"ui_left", {key(KEY_LEFT), button(JOY_BUTTON_DPAD_LEFT), axis(JOY_AXIS_LEFT_X, -1.0f)}},
		{"ui_right", {key(KEY_RIGHT), button(JOY_BUTTON_DPAD_RIGHT), axis(JOY_AXIS_LEFT_X, 1.0f)}},
		{"ui_up", {key(KEY_UP), button(JOY_BUTTON_DPAD_UP), axis(JOY_AXIS_LEFT_Y, -1.0f)}},
		{"ui_down", {key(KEY_DOWN), button(JOY_BUTTON_DPAD_DOWN), axis(JOY_AXIS_LEFT_Y, 1.0f)}},
		{"ui_page_up", {key(KEY_PAGEUP)}},
		{"ui_page_down", {key(KEY_PAGEDOWN)}},
		{"ui_home", {key(KEY_HOME)}},
		{"ui_end", {key(KEY_END)}},
		{"ui_accessibility_drag_and_drop", {}},
		{"ui_cut", {key(KEY_MASK_CMD_OR_CTRL, KEY_X), key(KEY_MASK_SHIFT, KEY_DELETE)}},
		{"ui_copy", {key(KEY_MASK_CMD_OR_CTRL, KEY_C), key(KEY_MASK_CMD_OR_CTRL, KEY_INSERT)}},
		{"ui_focus_mode", {key(KEY_MASK_CTRL, KEY_M)}},
		{"ui_paste", {key(KEY_MASK_CMD_OR_CTRL, KEY_V), key(KEY_MASK_SHIFT, KEY_INSERT)}},
		{"ui_undo", {key(KEY_MASK_CMD_OR_CTRL, KEY_Z)}},
		{"ui_redo", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_Z), key(KEY_MASK_CMD_OR_CTRL, KEY_Y)}},
		{"ui_text_completion_query", {key(KEY_MASK_CTRL, KEY_SPACE)}},
		{"ui_text_completion_accept", {key(KEY_TAB), key(KEY_ENTER), key(KEY_KP_ENTER)}},
		{"ui_text_completion_replace", {key(KEY_MASK_SHIFT, KEY_TAB), key(KEY_MASK_SHIFT, KEY_ENTER), key(KEY_MASK_SHIFT, KEY_KP_ENTER)}},
		{"ui_text_newline", {key(KEY_ENTER), key(KEY_KP_ENTER), key(KEY_MASK_SHIFT, KEY_ENTER), key(KEY_MASK_SHIFT, KEY_KP_ENTER)}},
		{"ui_text_newline_blank", {key(KEY_MASK_CMD_OR_CTRL, KEY_ENTER), key(KEY_MASK_CMD_OR_CTRL, KEY_KP_ENTER)}},
		{"ui_text_newline_above", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_ENTER), key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_KP_ENTER)}},
		{"ui_text_indent", {key(KEY_TAB)}},
		{"ui_text_dedent", {key(KEY_MASK_SHIFT, KEY_TAB)}},
		{"ui_text_backspace", {key(KEY_BACKSPACE), key(KEY_MASK_SHIFT, KEY_BACKSPACE)}},
		{"ui_text_backspace_word", {key(KEY_MASK_CMD_OR_CTRL, KEY_BACKSPACE)}},
		{"ui_text_backspace_word.macos", {key(KEY_MASK_ALT, KEY_BACKSPACE)}},
		{"ui_text_backspace_all_to_left", {}},
		{"ui_text_backspace_all_to_left.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_BACKSPACE)}},
		{"ui_text_delete", {key(KEY_DELETE)}},
		{"ui_text_delete_word", {key(KEY_MASK_CMD_OR_CTRL, KEY_DELETE)}},
		{"ui_text_delete_word.macos", {key(KEY_MASK_ALT, KEY_DELETE)}},
		{"ui_text_delete_all_to_right", {}},
		{"ui_text_delete_all_to_right.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_DELETE)}},
		{"ui_text_caret_left", {key(KEY_LEFT)}},
		{"ui_text_caret_word_left", {key(KEY_MASK_CMD_OR_CTRL, KEY_LEFT)}},
		{"ui_text_caret_word_left.macos", {key(KEY_MASK_ALT, KEY_LEFT)}},
		{"ui_text_caret_right", {key(KEY_RIGHT)}},
		{"ui_text_caret_word_right", {key(KEY_MASK_CMD_OR_CTRL, KEY_RIGHT)}},
		{"ui_text_caret_word_right.macos", {key(KEY_MASK_ALT, KEY_RIGHT)}},
		{"ui_text_caret_up", {key(KEY_UP)}},
		{"ui_text_caret_down", {key(KEY_DOWN)}},
		{"ui_text_caret_line_start", {key(KEY_HOME)}},
		{"ui_text_caret_line_start.macos", {key(KEY_MASK_CTRL, KEY_A), key(KEY_MASK_CMD_OR_CTRL, KEY_LEFT), key(KEY_HOME)}},
		{"ui_text_caret_line_end", {key(KEY_END)}},
		{"ui_text_caret_line_end.macos", {key(KEY_MASK_CTRL, KEY_E), key(KEY_MASK_CMD_OR_CTRL, KEY_RIGHT), key(KEY_END)}},
		{"ui_text_caret_page_up", {key(KEY_PAGEUP)}},
		{"ui_text_caret_page_down", {key(KEY_PAGEDOWN)}},
		{"ui_text_caret_document_start", {key(KEY_MASK_CMD_OR_CTRL, KEY_HOME)}},
		{"ui_text_caret_document_start.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_UP), key(KEY_MASK_CMD_OR_CTRL, KEY_HOME)}},
		{"ui_text_caret_document_end", {key(KEY_MASK_CMD_OR_CTRL, KEY_END)}},
		{"ui_text_caret_document_end.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_DOWN), key(KEY_MASK_CMD_OR_CTRL, KEY_END)}},
		{"ui_text_caret_add_below", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_DOWN)}},
		{"ui_text_caret_add_below.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_L)}},
		{"ui_text_caret_add_above", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_UP)}},
		{"ui_text_caret_add_above.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_SHIFT, KEY_O)}},
		{"ui_text_scroll_up", {key(KEY_MASK_CMD_OR_CTRL, KEY_UP)}},
		{"ui_text_scroll_up.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_ALT, KEY_UP)}},
		{"ui_text_scroll_down", {key(KEY_MASK_CMD_OR_CTRL, KEY_DOWN)}},
		{"ui_text_scroll_down.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_ALT, KEY_DOWN)}},
		{"ui_text_select_all", {key(KEY_MASK_CMD_OR_CTRL, KEY_A)}},
		{"ui_text_select_word_under_caret", {key(KEY_MASK_ALT, KEY_G)}},
		{"ui_text_select_word_under_caret.macos", {key(KEY_MASK_CTRL, KEY_MASK_META, KEY_G)}},
		{"ui_text_add_selection_for_next_occurrence", {key(KEY_MASK_CMD_OR_CTRL, KEY_D)}},
		{"ui_text_skip_selection_for_next_occurrence", {key(KEY_MASK_CMD_OR_CTRL, KEY_MASK_ALT, KEY_D)}},
		{"ui_text_clear_carets_and_selection", {key(KEY_ESCAPE)}},
		{"ui_text_toggle_insert_mode", {key(KEY_INSERT)}},
		{"ui_menu", {key(KEY_MENU)}},
		{"ui_text_submit", {key(KEY_ENTER), key(KEY_KP_ENTER)}},
		{"ui_unicode_start", {key(KEY_MASK_CTRL, KEY_MASK_SHIFT, KEY_U)}},
		{"ui_graph_duplicate", {key(KEY_MASK_CMD_OR_CTRL, KEY_D)}},
		{"ui_graph_delete", {key(KEY_DELETE)}},
		{"ui_graph_follow_left", {key(KEY_MASK_CMD_OR_CTRL, KEY_LEFT)}},
		{"ui_graph_follow_left.macos", {key(KEY_MASK_ALT, KEY_LEFT)}},
		{"ui_graph_follow_right", {key(KEY_MASK_CMD_OR_CTRL, KEY_RIGHT)}},
		{"ui_graph_follow_right.macos", {key(KEY_MASK_ALT, KEY_RIGHT)}},
		{"ui_filedialog_delete", {key(KEY_DELETE)}},
		{"ui_filedialog_up_one_level", {key(KEY_BACKSPACE)}},
		{"ui_filedialog_refresh", {key(KEY_F5)}},
		{"ui_filedialog_show_hidden", {key(KEY_H)}},
		{"ui_filedialog_find", {key(KEY_MASK_CMD_OR_CTRL, KEY_F)}},
		{"ui_filedialog_focus_path", {key(KEY_MASK_CMD_OR_CTRL, KEY_L)}},
		{"ui_filedialog_focus_path.macos", {key(KEY_MASK_CMD_OR_CTRL, KEY_G), key(KEY_MASK_CMD_OR_CTRL, KEY_L)}},
		{"ui_swap_input_direction", {key(KEY_MASK_CMD_OR_CTRL, KEY_QUOTELEFT)}},
		{"ui_colorpicker_delete_preset", {button(JOY_BUTTON_X), key(KEY_DELETE)}},
};
// clang-format on

Ref<InputEvent> make_event(const BuiltinEvent &p_event) {
	switch (p_event.kind) {
		case BuiltinKind::KEY:
			return InputEventKey::create_reference(Key(p_event.code));
		case BuiltinKind::JOY_BUTTON:
			return InputEventJoypadButton::create_any_device(JoyButton(p_event.code));
		case BuiltinKind::JOY_AXIS:
			return InputEventJoypadMotion::create_any_device(JoyAxis(p_event.code), p_event.axis_value);
		case BuiltinKind::NONE:
			break;
	}
	return Ref<InputEvent>();
}

} // namespace input_map_builtin_local

const HashMap<String, List<Ref<InputEvent>>> &InputMap::get_builtin_action_table() {
	using namespace input_map_builtin_local;
	if (!builtin_action_table.is_empty()) {
		return builtin_action_table;
	}
	for (const BuiltinAction &action : BUILTIN_ACTIONS) {
		List<Ref<InputEvent>> events;
		for (const BuiltinEvent &event : action.events) {
			if (event.kind != BuiltinKind::NONE) {
				events.push_back(make_event(event));
			}
		}
		builtin_action_table.insert(String(action.name), events);
	}
	return builtin_action_table;
}
