#include "core/input/input_event.h"

#include "core/input/input_map.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_event_local {

Key combo(int32_t p_mods, Key p_key) {
	return Key(p_mods | p_key);
}

std::string class_of(const Ref<InputEvent> &p_event) {
	return p_event->get_class().utf8().get_data();
}

Variant as_variant(const Ref<InputEvent> &p_event) {
	return Variant(static_cast<const Object *>(p_event.ptr()));
}

Ref<InputEventKey> key_event(Key p_keycode, bool p_pressed, int32_t p_mods = 0) {
	Ref<InputEventKey> key = InputEventKey::create_reference(combo(p_mods, p_keycode));
	key->set_pressed(p_pressed);
	return key;
}

TEST(InputEventBase, DevicesOfNewEvents) {
	struct Case {
		Ref<InputEvent> event;
		int32_t device;
	};
	const Case cases[] = {
			{memnew(InputEventKey), 16},		 {memnew(InputEventMouseButton), 32},
			{memnew(InputEventMouseMotion), 32}, {memnew(InputEventJoypadButton), 0},
			{memnew(InputEventJoypadMotion), 0}, {memnew(InputEventScreenTouch), 0},
			{memnew(InputEventScreenDrag), 0},	 {memnew(InputEventMagnifyGesture), 0},
			{memnew(InputEventPanGesture), 0},	 {memnew(InputEventMIDI), 0},
			{memnew(InputEventAction), 0},		 {memnew(InputEventShortcut), 0},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.event->get_device(), c.device) << class_of(c.event);
	}
}

TEST(InputEventBase, PressedCanceledAndReleased) {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	EXPECT_TRUE(mb->is_released());
	mb->set_pressed(true);
	mb->set_canceled(true);
	EXPECT_FALSE(mb->is_pressed());
	EXPECT_FALSE(mb->is_released());
	EXPECT_TRUE(mb->is_canceled());
}

TEST(InputEventBase, EventsWithoutPositionsTransformToThemselves) {
	const Transform2D move(0.0f, Vector2(5, 5));
	const Ref<InputEvent> events[] = {
			Ref<InputEvent>(memnew(InputEventKey)), Ref<InputEvent>(memnew(InputEventJoypadButton)),
			Ref<InputEvent>(memnew(InputEventAction)), Ref<InputEvent>(memnew(InputEventMIDI)),
			Ref<InputEvent>(memnew(InputEventShortcut))};
	for (const Ref<InputEvent> &event : events) {
		EXPECT_EQ(event->xformed_by(move), event) << class_of(event);
	}
}

TEST(InputEventBase, NonActionKindsNeverMatch) {
	const Ref<InputEvent> events[] = {
			Ref<InputEvent>(memnew(InputEventScreenTouch)), Ref<InputEvent>(memnew(InputEventScreenDrag)),
			Ref<InputEvent>(memnew(InputEventPanGesture)),	Ref<InputEvent>(memnew(InputEventMIDI)),
			Ref<InputEvent>(memnew(InputEventShortcut)),	Ref<InputEvent>(memnew(InputEventMouseMotion))};
	for (const Ref<InputEvent> &event : events) {
		EXPECT_FALSE(event->is_match(event, false)) << class_of(event);
		EXPECT_FALSE(event->match_for_action(event, false, 0.5f, nullptr, nullptr, nullptr)) << class_of(event);
		EXPECT_FALSE(event->is_action_type()) << class_of(event);
	}
}

TEST(InputEventBase, ScriptDefaultsOfIsMatchAndIsAction) {
	InputTestMapScope map;
	map->add_action("jump");
	map->action_add_event("jump", InputEventKey::create_reference(combo(KEY_MASK_CTRL, KEY_A)));
	const Ref<InputEventKey> event = key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT);
	const Ref<InputEventKey> pattern = InputEventKey::create_reference(combo(KEY_MASK_CTRL, KEY_A));
	// is_match compares exactly unless told otherwise; is_action does not.
	EXPECT_FALSE(pattern->call("is_match", as_variant(event)).operator bool());
	EXPECT_TRUE(pattern->call("is_match", as_variant(event), false).operator bool());
	EXPECT_TRUE(event->call("is_action", "jump").operator bool());
	EXPECT_FALSE(event->call("is_action", "jump", true).operator bool());
}

TEST(InputEventBase, ActionQueriesAndTheEchoRule) {
	InputTestMapScope map;
	map->add_action("fire");
	map->action_add_event("fire", InputEventKey::create_reference(KEY_F));
	const Ref<InputEventKey> echo = key_event(KEY_F, true);
	echo->set_echo(true);
	EXPECT_FALSE(echo->is_action_pressed("fire"));
	EXPECT_TRUE(echo->is_action_pressed("fire", true));
	EXPECT_FLOAT_EQ(echo->get_action_strength("fire"), 1.0f);

	const Ref<InputEventKey> other = key_event(KEY_G, false);
	EXPECT_FALSE(other->is_action_released("fire"));
	EXPECT_EQ(other->get_action_strength("fire"), 0.0f);
	EXPECT_TRUE(key_event(KEY_F, false)->is_action_released("fire"));

	ErrorCapture capture;
	EXPECT_FALSE(echo->is_action("fir"));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"The InputMap action \"fir\" doesn't exist. Did you mean \"fire\"?"});
}

TEST(InputEventModifiers, AutoremapPressesCtrlAndGuardsIt) {
	Ref<InputEventKey> key;
	key.instantiate();
	EXPECT_EQ(key->get_modifiers_mask(), 0);
	EXPECT_EQ(key->InputEventWithModifiers::as_text(), "");
	key->set_meta_pressed(true);

	InputTestChangeCounter changed;
	key->connect("changed", callable_mp(&changed, &InputTestChangeCounter::on_changed));
	InputTestChangeCounter lists;
	key->connect("property_list_changed", callable_mp(&lists, &InputTestChangeCounter::on_changed));
	key->set_command_or_control_autoremap(true);
	key->set_command_or_control_autoremap(true);
	EXPECT_TRUE(key->is_ctrl_pressed());
	EXPECT_FALSE(key->is_meta_pressed());
	EXPECT_EQ(key->get_modifiers_mask(), KEY_MASK_CTRL);
	EXPECT_EQ(changed.count, 1);
	EXPECT_EQ(lists.count, 1);

	ErrorCapture capture;
	key->set_ctrl_pressed(false);
	key->set_meta_pressed(true);
	EXPECT_TRUE(key->is_ctrl_pressed());
	EXPECT_FALSE(key->is_meta_pressed());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Command or Control autoremapping is enabled, cannot set Control directly!",
										"Command or Control autoremapping is enabled, cannot set Meta directly!"}));
	EXPECT_EQ(changed.count, 1);

	key->set_command_or_control_autoremap(false);
	EXPECT_FALSE(key->is_ctrl_pressed());
	EXPECT_FALSE(key->is_meta_pressed());
}

TEST(InputEventModifiers, MaskTextAndCopy) {
	Ref<InputEventKey> key;
	key.instantiate();
	key->set_shift_pressed(true);
	key->set_alt_pressed(true);
	EXPECT_EQ(key->get_modifiers_mask(), 0x6000000);
	EXPECT_EQ(key->InputEventWithModifiers::as_text(), "Alt+Shift");
	key->set_ctrl_pressed(true);
	key->set_meta_pressed(true);
	EXPECT_EQ(key->InputEventWithModifiers::as_text(), "Ctrl+Alt+Shift+Windows");

	Ref<InputEventKey> remapped;
	remapped.instantiate();
	remapped->set_command_or_control_autoremap(true);
	ErrorCapture capture;
	remapped->copy_modifiers_from(key.ptr());
	EXPECT_EQ(capture.get_errors().size(), 2u);
	EXPECT_TRUE(remapped->is_alt_pressed());
	EXPECT_TRUE(remapped->is_shift_pressed());
	EXPECT_FALSE(remapped->is_meta_pressed());
}

// The stored properties of an event, in list order.
std::vector<std::string> stored_modifier_properties(const Ref<InputEventKey> &p_key) {
	List<PropertyInfo> list;
	p_key->get_property_list(&list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		const String name = info.name;
		if ((info.usage & PROPERTY_USAGE_STORAGE) &&
			(name == "ctrl_pressed" || name == "meta_pressed" || name == "command_or_control_autoremap")) {
			names.push_back(name.utf8().get_data());
		}
	}
	return names;
}

TEST(InputEventModifiers, StorageFollowsTheAutoremapMode) {
	Ref<InputEventKey> key;
	key.instantiate();
	EXPECT_EQ(stored_modifier_properties(key), (std::vector<std::string>{"ctrl_pressed", "meta_pressed"}));
	key->set_command_or_control_autoremap(true);
	EXPECT_EQ(stored_modifier_properties(key), std::vector<std::string>{"command_or_control_autoremap"});
}

TEST(InputEventKeyTest, MatchingRules) {
	const Ref<InputEventKey> ctrl_a = InputEventKey::create_reference(combo(KEY_MASK_CTRL, KEY_A));
	struct Case {
		const char *name;
		Ref<InputEventKey> event;
		bool exact;
		bool matches;
		bool pressed;
		bool identity;
	};
	const Case cases[] = {
			{"extra modifier", key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT), false, true, true, true},
			{"extra modifier exact", key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT), true, false, false, false},
			{"release without modifiers", key_event(KEY_A, false), false, true, false, false},
			{"press without Ctrl", key_event(KEY_A, true), false, false, false, false},
			{"other key", key_event(KEY_B, true, KEY_MASK_CTRL), false, false, false, false},
	};
	for (const Case &c : cases) {
		bool pressed = !c.pressed;
		float strength = -1.0f;
		const bool matched = ctrl_a->match_for_action(c.event, c.exact, 0.5f, &pressed, &strength, nullptr);
		EXPECT_EQ(matched, c.matches) << c.name;
		if (matched) {
			EXPECT_EQ(pressed, c.pressed) << c.name;
			EXPECT_EQ(strength, c.pressed ? 1.0f : 0.0f) << c.name;
		}
	}
	EXPECT_TRUE(ctrl_a->is_match(key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT), false));
	EXPECT_FALSE(ctrl_a->is_match(key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT), true));
}

TEST(InputEventKeyTest, IdentityPriority) {
	Ref<InputEventKey> physical_left;
	physical_left.instantiate();
	physical_left->set_physical_keycode(KEY_SHIFT);
	physical_left->set_location(KEY_LOCATION_LEFT);
	Ref<InputEventKey> right;
	right.instantiate();
	right->set_physical_keycode(KEY_SHIFT);
	right->set_location(KEY_LOCATION_RIGHT);
	right->set_keycode(KEY_Q);
	EXPECT_FALSE(physical_left->is_match(right));
	physical_left->set_location(KEY_LOCATION_UNSPECIFIED);
	EXPECT_TRUE(physical_left->is_match(right));

	Ref<InputEventKey> label;
	label.instantiate();
	label->set_key_label(KEY_Z);
	Ref<InputEventKey> other;
	other.instantiate();
	other->set_key_label(KEY_Z);
	other->set_keycode(KEY_Y);
	other->set_physical_keycode(KEY_W);
	EXPECT_TRUE(label->is_match(other));

	Ref<InputEventKey> empty;
	empty.instantiate();
	EXPECT_FALSE(empty->is_match(empty));
	EXPECT_FALSE(empty->match_for_action(empty, false, 0.0f, nullptr, nullptr, nullptr));
}

TEST(InputEventKeyTest, CreateReference) {
	ErrorCapture capture;
	const Ref<InputEventKey> save = InputEventKey::create_reference(Key(KEY_MASK_CMD_OR_CTRL | KEY_MASK_SHIFT | KEY_A));
	EXPECT_EQ(save->get_keycode(), KEY_A);
	EXPECT_EQ(save->get_unicode(), U'A');
	EXPECT_TRUE(save->is_shift_pressed());
	EXPECT_TRUE(save->is_ctrl_pressed());
	EXPECT_TRUE(save->is_command_or_control_autoremap());
	EXPECT_FALSE(save->is_meta_pressed());
	EXPECT_TRUE(capture.get_errors().empty());

	EXPECT_EQ(InputEventKey::create_reference(KEY_ESCAPE)->get_unicode(), 0u);

	const Ref<InputEventKey> both = InputEventKey::create_reference(Key(KEY_MASK_CMD_OR_CTRL | KEY_MASK_META | KEY_S));
	EXPECT_FALSE(both->is_meta_pressed());
	EXPECT_TRUE(both->is_ctrl_pressed());
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Invalid Key Modifiers: Command or Control autoremapping is enabled, Meta and Control values are "
					  "ignored!"});
}

TEST(InputEventKeyTest, TextForms) {
	Ref<InputEventKey> unset;
	unset.instantiate();
	EXPECT_EQ(unset->as_text(), "(unset)");
	EXPECT_EQ(unset->as_text_location(), "");
	EXPECT_EQ(unset->to_string(), "InputEventKey: keycode=(unset), mods=none, physical=false, location=unspecified, "
								  "pressed=false, echo=false");

	const Ref<InputEventKey> ctrl_shift_a = key_event(KEY_A, true, KEY_MASK_CTRL | KEY_MASK_SHIFT);
	EXPECT_EQ(ctrl_shift_a->as_text(), "Ctrl+Shift+A");
	EXPECT_EQ(key_event(KEY_A, true, KEY_MASK_CTRL)->to_string(),
			  "InputEventKey: keycode=65 (A), mods=Ctrl, physical=false, location=unspecified, pressed=true, "
			  "echo=false");

	Ref<InputEventKey> physical;
	physical.instantiate();
	physical->set_physical_keycode(KEY_A);
	physical->set_location(KEY_LOCATION_RIGHT);
	EXPECT_EQ(physical->as_text(), "A - Physical");
	EXPECT_EQ(physical->as_text_keycode(), "(unset)");
	EXPECT_EQ(physical->as_text_physical_keycode(), "A");
	EXPECT_EQ(physical->as_text_location(), "right");
	EXPECT_EQ(physical->to_string(), "InputEventKey: keycode=65 (A), mods=none, physical=true, location=right, "
									 "pressed=false, echo=false");
	physical->set_physical_keycode(KEY_ESCAPE);
	EXPECT_EQ(physical->as_text(), "Escape");

	Ref<InputEventKey> label;
	label.instantiate();
	label->set_key_label(KEY_Q);
	label->set_alt_pressed(true);
	EXPECT_EQ(label->as_text(), "Alt+Q - Unicode");
	EXPECT_EQ(label->as_text_key_label(), "Alt+Q");

	Ref<InputEventKey> unicode;
	unicode.instantiate();
	unicode->set_unicode(0xE9);
	EXPECT_EQ(unicode->to_string(), String::from_utf8("InputEventKey: keycode=U+e9 (\u00e9), mods=none, "
													  "physical=false, location=unspecified, pressed=false, "
													  "echo=false"));
}

} // namespace test_input_event_local
