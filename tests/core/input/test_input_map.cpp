#include "core/input/input_map.h"

#include "core/config/project_settings.h"
#include "core/variant/dictionary.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_map_local {

Ref<InputEventKey> key(Key p_key, bool p_pressed = true) {
	Ref<InputEventKey> event = InputEventKey::create_reference(p_key);
	event->set_pressed(p_pressed);
	return event;
}

std::vector<std::string> action_names(InputMap *p_map) {
	std::vector<std::string> names;
	for (const StringName &name : p_map->get_actions()) {
		names.push_back(String(name).utf8().get_data());
	}
	return names;
}

TEST(InputMapTest, AddEraseOrderAndIds) {
	InputTestMapScope map;
	map->add_action("a");
	map->add_action("b", 0.3f);
	const int32_t b_id = map->get_action_table().get("b").id;
	ErrorCapture capture;
	map->add_action("b", 0.9f);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"InputMap already has action \"b\"."});
	EXPECT_EQ(map->action_get_deadzone("b"), 0.3f);
	map->erase_action("a");
	map->add_action("a");
	EXPECT_EQ(action_names(map.get()), (std::vector<std::string>{"b", "a"}));
	EXPECT_GT(map->get_action_table().get("a").id, b_id);
}

TEST(InputMapTest, MissingActionSuggestions) {
	InputTestMapScope map;
	map->add_action("ui_accept");
	map->add_action("jump");
	struct Case {
		const char *requested;
		const char *message;
	};
	const Case cases[] = {
			{"ui_acept", "The InputMap action \"ui_acept\" doesn't exist. Did you mean \"ui_accept\"?"},
			{"j", "The InputMap action \"j\" doesn't exist."},
			{"xyz", "The InputMap action \"xyz\" doesn't exist."},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(map->describe_missing_action(c.requested), c.message);
	}
	ErrorCapture capture;
	EXPECT_EQ(map->action_get_deadzone("jmp"), 0.0f);
	EXPECT_EQ(map->get_action_description("nope"), "");
	EXPECT_EQ(capture.get_errors().size(), 2u);
	const Array events = map->call("action_get_events", "nope");
	EXPECT_EQ(events.size(), 0);
	EXPECT_EQ(capture.get_errors().size(), 2u);
}

TEST(InputMapTest, BindingDevicesAndDuplicates) {
	InputTestMapScope map;
	map->add_action("fire");
	Ref<InputEventKey> space;
	space.instantiate();
	space->set_keycode(KEY_SPACE);
	EXPECT_EQ(space->get_device(), 16);
	space->set_device(0);
	map->action_add_event("fire", space);
	EXPECT_EQ(space->get_device(), 16);
	map->action_add_event("fire", InputEventKey::create_reference(KEY_SPACE));
	Ref<InputEventJoypadButton> pad;
	pad.instantiate();
	map->action_add_event("fire", pad);
	EXPECT_EQ(pad->get_device(), 0);
	EXPECT_EQ(map->find_action_events("fire")->size(), 2);

	Ref<InputEventJoypadButton> from_three;
	from_three.instantiate();
	from_three->set_button_index(JOY_BUTTON_B);
	from_three->set_device(3);
	map->add_action("dash");
	map->action_add_event("dash", from_three);
	Ref<InputEventJoypadButton> incoming;
	incoming.instantiate();
	incoming->set_button_index(JOY_BUTTON_B);
	incoming->set_pressed(true);
	incoming->set_device(4);
	EXPECT_FALSE(map->event_is_action(incoming, "dash"));
	from_three->set_device(InputMap::ANY_DEVICE);
	EXPECT_TRUE(map->event_is_action(incoming, "dash"));

	EXPECT_TRUE(map->action_has_event("fire", key(KEY_SPACE)));
	map->action_erase_event("fire", key(KEY_SPACE));
	EXPECT_FALSE(map->action_has_event("fire", key(KEY_SPACE)));
	map->action_erase_events("fire");
	EXPECT_EQ(map->find_action_events("fire")->size(), 0);

	ErrorCapture capture;
	map->action_add_event("fire", Ref<InputEvent>());
	map->action_add_event("nothing", key(KEY_A));
	EXPECT_EQ(capture.get_errors()[0].error, "Required object \"rp_event\" is null.");
	EXPECT_EQ(capture.get_errors()[0].message, "It's not a reference to a valid InputEvent object.");
	EXPECT_EQ(capture.get_errors()[1].error, "Condition \"!input_map.has(p_action)\" is true.");
}

TEST(InputMapTest, ActionEventStatus) {
	InputTestMapScope map;
	map->add_action("jump");
	map->action_add_event("jump", key(KEY_W));
	map->action_add_event("jump", key(KEY_UP));
	Ref<InputEventAction> other;
	other.instantiate();
	other->set_action("run");
	other->set_pressed(true);
	other->set_strength(0.4f);
	bool pressed = false;
	float strength = 0.0f;
	float raw = 0.0f;
	int index = 7;
	EXPECT_FALSE(map->event_get_action_status(other, "jump", false, &pressed, &strength, &raw, &index));
	EXPECT_TRUE(pressed);
	EXPECT_FLOAT_EQ(strength, 0.4f);
	EXPECT_FLOAT_EQ(raw, 0.4f);
	EXPECT_EQ(index, 2);
	other->set_action("jump");
	other->set_event_index(1);
	EXPECT_TRUE(map->event_get_action_status(other, "jump", true, &pressed, &strength, &raw, &index));
	EXPECT_EQ(index, 1);
	EXPECT_TRUE(map->event_get_action_status(key(KEY_UP), "jump", false, nullptr, nullptr, nullptr, &index));
	EXPECT_EQ(index, 1);
}

TEST(InputMapTest, DescriptionsNameKeysOnly) {
	InputTestMapScope map;
	map->add_action("pad_only");
	map->action_add_event("pad_only", InputEventJoypadButton::create_any_device(JOY_BUTTON_A));
	EXPECT_EQ(map->get_action_description("pad_only"), "Action has no bound inputs");
	map->add_action("keys");
	map->action_add_event("keys", InputEventKey::create_reference(KEY_A));
	map->action_add_event("keys", InputEventJoypadButton::create_any_device(JOY_BUTTON_A));
	map->action_add_event("keys", InputEventKey::create_reference(Key(KEY_MASK_SHIFT | KEY_B)));
	EXPECT_EQ(map->get_action_description("keys"), "A or Shift+B");
	map->action_set_deadzone("keys", -3.0f);
	EXPECT_EQ(map->action_get_deadzone("keys"), -3.0f);
}

TEST(InputMapTest, BuiltinActionTable) {
	InputTestMapScope map;
	const HashMap<String, List<Ref<InputEvent>>> &table = map->get_builtin_action_table();
	EXPECT_EQ(table.size(), 91u);
	EXPECT_EQ(table.begin()->key, "ui_accept");
	const List<Ref<InputEvent>> &left = table.get("ui_left");
	ASSERT_EQ(left.size(), 3);
	EXPECT_EQ(left.get(0)->as_text(), "Left");
	EXPECT_EQ(Ref<InputEventJoypadButton>(left.get(1))->get_button_index(), JOY_BUTTON_DPAD_LEFT);
	EXPECT_EQ(Ref<InputEventJoypadMotion>(left.get(2))->get_axis_value(), -1.0f);
	EXPECT_EQ(left.get(2)->get_device(), -1);
	EXPECT_TRUE(table.get("ui_text_backspace_all_to_left").is_empty());
	const Ref<InputEventKey> select_word = table.get("ui_text_select_word_under_caret.macos").front()->get();
	EXPECT_TRUE(select_word->is_ctrl_pressed());
	EXPECT_TRUE(select_word->is_meta_pressed());
	EXPECT_FALSE(select_word->is_command_or_control_autoremap());
	EXPECT_TRUE(Ref<InputEventKey>(table.get("ui_undo").front()->get())->is_command_or_control_autoremap());
	EXPECT_EQ(&map->get_builtin_action_table().get("ui_accept").front()->get(), &table.get("ui_accept").front()->get());
}

// Records how often the input map announced a load.
class InputMapLoadCounter : public Object {
public:
	int loads = 0;
	void on_loaded() { loads++; }
};

TEST(InputMapTest, LoadsActionsFromSettings) {
	InputTestMapScope map;
	ProjectSettings *settings = ProjectSettings::get_singleton();
	ProjectSettings *owned = settings ? nullptr : memnew(ProjectSettings);
	settings = ProjectSettings::get_singleton();
	Dictionary no_events;
	no_events["deadzone"] = 0.3;
	settings->set_setting("input/no_events", no_events);
	Dictionary jump;
	Array jump_events;
	jump_events.push_back(5);
	const Ref<InputEventKey> j = InputEventKey::create_reference(KEY_J);
	jump_events.push_back(Variant(static_cast<const Object *>(j.ptr())));
	jump["events"] = jump_events;
	settings->set_setting("input/jump", jump);

	map->add_action("scripted");
	InputMapLoadCounter counter;
	map->connect("project_settings_loaded", callable_mp(&counter, &InputMapLoadCounter::on_loaded));
	map->load_from_project_settings();
	EXPECT_EQ(counter.loads, 1);
	EXPECT_FALSE(map->has_action("scripted"));
	EXPECT_FALSE(map->has_action("no_events"));
	ASSERT_TRUE(map->has_action("jump"));
	EXPECT_FLOAT_EQ(map->action_get_deadzone("jump"), 0.2f);
	EXPECT_EQ(map->find_action_events("jump")->size(), 1);

	settings->set_setting("input/no_events", Variant());
	settings->set_setting("input/jump", Variant());
	if (owned) {
		memdelete(owned);
	}
}

// The settings store defines one default "input/" setting per built-in action
// when the input map exists before it.
TEST(InputMapTest, SettingsStoreDefinesTheBuiltinActions) {
	if (ProjectSettings::get_singleton()) {
		GTEST_SKIP() << "a settings store already exists";
	}
	InputTestMapScope map;
	ProjectSettings *settings = memnew(ProjectSettings);
	const Dictionary accept = settings->get_setting_with_override("input/ui_accept");
	EXPECT_FLOAT_EQ(float(accept["deadzone"]), 0.5f);
	EXPECT_EQ(Array(accept["events"]).size(), 3);
	const Dictionary empty = settings->get_setting_with_override("input/ui_accessibility_drag_and_drop");
	EXPECT_EQ(Array(empty["events"]).size(), 0);
	map->load_from_project_settings();
	EXPECT_TRUE(map->has_action("ui_colorpicker_delete_preset"));
	EXPECT_EQ(map->find_action_events("ui_left")->size(), 3);
	memdelete(settings);
}

} // namespace test_input_map_local
