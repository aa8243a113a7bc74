#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/input/input_map.h"
#include "core/os/thread.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_input_local {

// What the display server's dispatch received, in order.
std::mutex dispatched_mutex;
std::vector<Ref<InputEvent>> dispatched;

void record_dispatch(const Ref<InputEvent> &p_event) {
	std::lock_guard<std::mutex> guard(dispatched_mutex);
	dispatched.push_back(p_event);
}

Ref<InputEventKey> key(Key p_key, bool p_pressed, int32_t p_mods = 0) {
	Ref<InputEventKey> event = InputEventKey::create_reference(Key(p_mods | p_key));
	event->set_pressed(p_pressed);
	return event;
}

Ref<InputEventJoypadMotion> axis(JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> event;
	event.instantiate();
	event->set_axis(p_axis);
	event->set_axis_value(p_value);
	return event;
}

Ref<InputEventMouseMotion> motion(const Vector2 &p_relative, int64_t p_mask = 0) {
	Ref<InputEventMouseMotion> event;
	event.instantiate();
	event->set_relative(p_relative);
	event->set_button_mask(p_mask);
	return event;
}

class InputTest : public testing::Test {
protected:
	InputTestMapScope map;
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Input *input = memnew(Input);

	void SetUp() override {
		dispatched.clear();
		input->set_event_dispatch_function(&record_dispatch);
	}
	void TearDown() override {
		memdelete(input);
		if (engine) {
			memdelete(engine);
		}
		dispatched.clear();
	}
	// Parses and flushes one event, as the display server does.
	void feed(const Ref<InputEvent> &p_event) {
		input->parse_input_event(p_event);
		input->flush_buffered_events();
	}
};

TEST_F(InputTest, KeysButtonsAndJoypadState) {
	const Ref<InputEventKey> a = key(KEY_A, true);
	a->set_physical_keycode(KEY_Q);
	feed(a);
	EXPECT_TRUE(input->is_key_pressed(KEY_A));
	EXPECT_TRUE(input->is_physical_key_pressed(KEY_Q));
	EXPECT_TRUE(input->is_anything_pressed());
	const Ref<InputEventKey> echo_release = key(KEY_A, false);
	echo_release->set_echo(true);
	feed(echo_release);
	EXPECT_TRUE(input->is_key_pressed(KEY_A));
	feed(key(KEY_A, false));
	EXPECT_FALSE(input->is_key_pressed(KEY_A));

	Ref<InputEventMouseButton> right;
	right.instantiate();
	right->set_button_index(MOUSE_BUTTON_RIGHT);
	right->set_pressed(true);
	feed(right);
	EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_BUTTON_RIGHT));
	EXPECT_EQ(input->get_mouse_button_mask(), MOUSE_BUTTON_MASK_RIGHT);
	right->set_canceled(true);
	feed(right);
	EXPECT_EQ(input->get_mouse_button_mask(), 0);
	ErrorCapture capture;
	EXPECT_FALSE(input->is_mouse_button_pressed(MOUSE_BUTTON_NONE));
	EXPECT_EQ(capture.get_errors().size(), 1u);

	Ref<InputEventJoypadButton> pad_button;
	pad_button.instantiate();
	pad_button->set_device(1);
	pad_button->set_button_index(JOY_BUTTON_X);
	pad_button->set_pressed(true);
	feed(pad_button);
	EXPECT_TRUE(input->is_joy_button_pressed(1, JOY_BUTTON_X));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_X));
	feed(axis(JOY_AXIS_RIGHT_Y, 0.25f));
	EXPECT_EQ(input->get_joy_axis(0, JOY_AXIS_RIGHT_Y), 0.25f);
	EXPECT_EQ(input->get_joy_axis(1, JOY_AXIS_RIGHT_Y), 0.0f);
	EXPECT_EQ(input->get_joy_name(9), "");
}

TEST_F(InputTest, ActionStateFromEvents) {
	map->add_action("jump");
	map->action_add_event("jump", InputEventKey::create_reference(KEY_SPACE));
	map->add_action("never");
	ErrorCapture capture;
	EXPECT_FALSE(input->is_action_pressed("never"));
	EXPECT_EQ(input->get_action_strength("never"), 0.0f);
	EXPECT_TRUE(capture.get_errors().empty());

	feed(key(KEY_SPACE, true, KEY_MASK_SHIFT));
	EXPECT_TRUE(input->is_action_pressed("jump"));
	EXPECT_FALSE(input->is_action_pressed("jump", true));
	EXPECT_EQ(input->get_action_strength("jump", true), 0.0f);
	EXPECT_EQ(input->get_action_strength("jump"), 1.0f);
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	feed(key(KEY_SPACE, false));
	EXPECT_FALSE(input->is_action_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_released("jump"));

	input->set_legacy_just_pressed_behavior(true);
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_released("jump"));
	input->set_legacy_just_pressed_behavior(false);

	Engine::get_singleton()->increment_process_frames();
	EXPECT_FALSE(input->is_action_just_released("jump"));

	EXPECT_FALSE(input->is_action_pressed("jmp"));
	EXPECT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message, "The InputMap action \"jmp\" doesn't exist. Did you mean \"jump\"?");
}

TEST_F(InputTest, JustPressedInsidePhysicsSteps) {
	map->add_action("fire");
	map->action_add_event("fire", InputEventKey::create_reference(KEY_F));
	const Ref<InputEventKey> press = key(KEY_F, true);
	feed(press);
	Engine *e = Engine::get_singleton();
	e->increment_physics_frames();
	e->set_in_physics_frame(true);
	EXPECT_TRUE(input->is_action_just_pressed("fire"));
	EXPECT_TRUE(input->is_action_just_pressed_by_event("fire", press));
	EXPECT_FALSE(input->is_action_just_pressed_by_event("fire", key(KEY_F, true)));
	e->set_in_physics_frame(false);
	e->increment_physics_frames();
	e->set_in_physics_frame(true);
	EXPECT_FALSE(input->is_action_just_pressed("fire"));
	e->set_in_physics_frame(false);
}

TEST_F(InputTest, ByEventQueriesReportTheMissingActionBeforeTheNullEvent) {
	map->add_action("fire");
	struct Case {
		const char *action;
		bool null_event;
		std::vector<std::string> errors;
	};
	const std::string missing =
			"Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: false";
	const Case cases[] = {
			{"nothing", true, {missing}},
			{"nothing", false, {missing}},
			{"fire", true, {"Required object \"rp_event\" is null."}},
			{"fire", false, {}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.action) + (c.null_event ? " null" : " event"));
		const Ref<InputEvent> event = c.null_event ? Ref<InputEvent>() : Ref<InputEvent>(key(KEY_F, true));
		for (int released = 0; released < 2; released++) {
			ErrorCapture capture;
			EXPECT_FALSE(released ? input->is_action_just_released_by_event(c.action, event)
								  : input->is_action_just_pressed_by_event(c.action, event));
			std::vector<std::string> errors;
			for (const CapturedError &error : capture.get_errors()) {
				errors.push_back(error.error);
			}
			EXPECT_EQ(errors, c.errors);
		}
	}
}

TEST_F(InputTest, AxesAndVectors) {
	const char *names[] = {"left", "right", "up", "down"};
	for (const char *name : names) {
		map->add_action(name, 0.5f);
	}
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2());
	input->action_press("right", 1.0f);
	EXPECT_EQ(input->get_vector("left", "right", "up", "down"), Vector2(1, 0));
	input->action_press("right", 0.75f);
	EXPECT_EQ(input->get_vector("left", "right", "up", "down", 0.5f), Vector2(0.5f, 0));
	input->action_press("right", 1.0f);
	input->action_press("down", 1.0f);
	const Vector2 diagonal = input->get_vector("left", "right", "up", "down");
	EXPECT_FLOAT_EQ(diagonal.x, 0.70710677f);
	EXPECT_FLOAT_EQ(diagonal.y, 0.70710677f);

	input->action_press("left", 0.8f);
	input->action_press("right", 0.3f);
	EXPECT_FLOAT_EQ(input->get_axis("left", "right"), -0.5f);

	input->action_press("up", 2.5f);
	EXPECT_EQ(input->get_action_strength("up"), 1.0f);
	input->action_press("up", -1.0f);
	EXPECT_TRUE(input->is_action_pressed("up"));
}

TEST_F(InputTest, ActionPressEndsWithTheNextReleasingEvent) {
	map->add_action("stick");
	map->action_add_event("stick", InputEventJoypadMotion::create_any_device(JOY_AXIS_LEFT_X, 1.0f));
	input->action_press("stick");
	EXPECT_TRUE(input->is_action_pressed("stick"));
	feed(axis(JOY_AXIS_LEFT_X, 0.1f));
	EXPECT_FALSE(input->is_action_pressed("stick"));
	feed(axis(JOY_AXIS_LEFT_X, 0.8f));
	EXPECT_FLOAT_EQ(input->get_action_strength("stick"), 0.75f);
	EXPECT_FLOAT_EQ(input->get_action_raw_strength("stick"), 0.8f);

	Engine::get_singleton()->increment_process_frames();
	map->add_action("idle");
	input->action_release("idle");
	EXPECT_TRUE(input->is_action_just_released("idle"));
}

TEST_F(InputTest, AccumulationAndBufferingModes) {
	feed(motion(Vector2(1, 0)));
	dispatched.clear();
	input->parse_input_event(motion(Vector2(1, 1)));
	input->parse_input_event(motion(Vector2(2, 2)));
	input->flush_buffered_events();
	ASSERT_EQ(dispatched.size(), 1u);
	EXPECT_EQ(Ref<InputEventMouseMotion>(dispatched[0])->get_relative(), Vector2(3, 3));

	dispatched.clear();
	input->parse_input_event(motion(Vector2(1, 1)));
	Ref<InputEventMouseButton> click;
	click.instantiate();
	click->set_button_index(MOUSE_BUTTON_LEFT);
	input->parse_input_event(click);
	input->parse_input_event(motion(Vector2(2, 2)));
	input->flush_buffered_events();
	EXPECT_EQ(dispatched.size(), 3u);

	dispatched.clear();
	input->set_use_accumulated_input(false);
	input->set_agile_input_event_flushing(true);
	input->parse_input_event(motion(Vector2(1, 1)));
	input->parse_input_event(motion(Vector2(1, 1)));
	EXPECT_TRUE(dispatched.empty());
	input->flush_buffered_events();
	EXPECT_EQ(dispatched.size(), 2u);

	dispatched.clear();
	input->set_agile_input_event_flushing(false);
	Thread::make_main_thread();
	input->parse_input_event(motion(Vector2(1, 1)));
	Thread::release_main_thread();
	EXPECT_EQ(dispatched.size(), 1u);
}

TEST_F(InputTest, TouchAndMouseEmulation) {
	input->set_emulate_touch_from_mouse(true);
	Ref<InputEventMouseButton> left;
	left.instantiate();
	left->set_button_index(MOUSE_BUTTON_LEFT);
	left->set_pressed(true);
	feed(left);
	ASSERT_EQ(dispatched.size(), 2u);
	const Ref<InputEventScreenTouch> touch = dispatched[0];
	ASSERT_TRUE(touch.is_valid());
	EXPECT_EQ(touch->get_device(), -1);
	EXPECT_TRUE(touch->is_pressed());
	EXPECT_EQ(dispatched[1], Ref<InputEvent>(left));

	dispatched.clear();
	Ref<InputEventMouseButton> right;
	right.instantiate();
	right->set_button_index(MOUSE_BUTTON_RIGHT);
	feed(right);
	EXPECT_EQ(dispatched.size(), 1u);
	input->set_emulate_touch_from_mouse(false);

	input->set_emulate_mouse_from_touch(true);
	dispatched.clear();
	const auto touch_event = [](int p_index, bool p_pressed) {
		Ref<InputEventScreenTouch> t;
		t.instantiate();
		t->set_index(p_index);
		t->set_pressed(p_pressed);
		return t;
	};
	feed(touch_event(0, true));
	feed(touch_event(1, true));
	Ref<InputEventScreenDrag> drag;
	drag.instantiate();
	drag->set_index(1);
	drag->set_relative(Vector2(1, 1));
	feed(drag);
	feed(touch_event(0, false));
	int presses = 0;
	int releases = 0;
	int motions = 0;
	for (const Ref<InputEvent> &event : dispatched) {
		const Ref<InputEventMouseButton> mb = event;
		if (mb.is_valid()) {
			EXPECT_EQ(mb->get_button_index(), MOUSE_BUTTON_LEFT);
			(mb->is_pressed() ? presses : releases)++;
		}
		motions += Ref<InputEventMouseMotion>(event).is_valid() ? 1 : 0;
	}
	EXPECT_EQ(presses, 1);
	EXPECT_EQ(releases, 1);
	EXPECT_EQ(motions, 0);
}

TEST_F(InputTest, GesturesReachTheDispatchTwice) {
	feed(Ref<InputEvent>(memnew(InputEventPanGesture)));
	EXPECT_EQ(dispatched.size(), 2u);
	input->set_default_cursor_shape(Input::CURSOR_ARROW);
	input->flush_buffered_events();
	EXPECT_EQ(dispatched.size(), 2u);
	input->set_default_cursor_shape(Input::CURSOR_IBEAM);
	input->flush_buffered_events();
	ASSERT_EQ(dispatched.size(), 3u);
	EXPECT_EQ(dispatched[2]->get_device(), InputEvent::DEVICE_ID_SYNTHETIC);
}

TEST_F(InputTest, FocusLossReleasesKeysButNotJoypads) {
	map->add_action("key_held");
	map->action_add_event("key_held", InputEventKey::create_reference(KEY_K));
	map->add_action("pad_held");
	map->action_add_event("pad_held", InputEventJoypadButton::create_any_device(JOY_BUTTON_A));
	feed(key(KEY_K, true));
	Ref<InputEventJoypadButton> pad;
	pad.instantiate();
	pad->set_pressed(true);
	feed(pad);
	input->release_held_inputs();
	EXPECT_TRUE(input->is_action_pressed("key_held"));
	input->set_application_focused(false);
	input->release_held_inputs();
	EXPECT_FALSE(input->is_action_pressed("key_held"));
	EXPECT_FALSE(input->is_key_pressed(KEY_K));
	EXPECT_TRUE(input->is_action_pressed("pad_held"));
	input->set_ignore_joypad_on_unfocused_application(true);
	EXPECT_FALSE(input->is_action_pressed("pad_held"));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
}

// An action with more bound events than there are slots: the overflow is
// refused with an error, and the slots beyond the last one are never read.
TEST_F(InputTest, ActionWithMoreEventsThanSlots) {
	map->add_action("many");
	for (int i = 0; i < 40; i++) {
		map->action_add_event("many", InputEventJoypadButton::create_any_device(JoyButton(i)));
	}
	Ref<InputEventJoypadButton> first;
	first.instantiate();
	first->set_pressed(true);
	feed(first);
	EXPECT_TRUE(input->is_action_pressed("many"));
	EXPECT_FLOAT_EQ(input->get_action_strength("many"), 1.0f);

	dispatched.clear();
	Ref<InputEventJoypadButton> last;
	last.instantiate();
	last->set_button_index(JoyButton(35));
	last->set_pressed(true);
	ErrorCapture capture;
	feed(last);
	EXPECT_TRUE(dispatched.empty());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message, "Input singleton does not support more than 32 events assigned to an "
											   "action.");
	first->set_pressed(false);
	feed(first);
	EXPECT_FALSE(input->is_action_pressed("many"));
}

TEST_F(InputTest, VelocityAndVibrationQueries) {
	EXPECT_EQ(input->get_joy_vibration_remaining_duration(0), 0.0f);
	input->start_joy_vibration(0, 0.5f, 1.0f, 2.0f);
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(0.5f, 1.0f));
	EXPECT_EQ(input->get_joy_vibration_duration(0), 2.0f);
	input->start_joy_vibration(0, 0.5f, 1.2f, 9.0f);
	EXPECT_EQ(input->get_joy_vibration_duration(0), 2.0f);
	EXPECT_FALSE(input->is_joy_vibrating(0));
	input->stop_joy_vibration(0);
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2());

	Input::VelocityTrack track;
	track.update(Vector2(10, 0), Vector2(10, 0));
	EXPECT_EQ(track.velocity, Vector2());
}

// MIDI messages arrive on a thread of their own while the main thread flushes
// and reads the state: they are buffered and parsed by the main thread only.
TEST(InputConcurrency, ProducerThreadEventsAreParsedByTheFlushingThread) {
	InputTestMapScope map;
	Input *input = memnew(Input);
	input->set_use_accumulated_input(false);
	map->add_action("note");

	static std::atomic<int> parsed_off_main{0};
	static std::atomic<int> delivered{0};
	static std::thread::id flusher;
	parsed_off_main = 0;
	delivered = 0;
	flusher = std::this_thread::get_id();
	input->set_event_dispatch_function([](const Ref<InputEvent> &p_event) {
		if (std::this_thread::get_id() != flusher) {
			parsed_off_main++;
		}
		if (Ref<InputEventMIDI>(p_event).is_valid()) {
			delivered++;
		}
	});

	Thread::make_main_thread();
	constexpr int PER_THREAD = 300;
	std::atomic<bool> done{false};
	std::vector<std::thread> producers;
	for (int t = 0; t < 2; t++) {
		producers.emplace_back([input, t] {
			for (int i = 0; i < PER_THREAD; i++) {
				Ref<InputEventMIDI> midi;
				midi.instantiate();
				midi->set_channel(t);
				midi->set_message(MIDI_MESSAGE_NOTE_ON);
				input->parse_input_event(midi);
			}
		});
	}
	std::thread reader([&] {
		while (!done) {
			input->is_anything_pressed();
			input->get_joy_axis(0, JOY_AXIS_LEFT_X);
		}
	});
	int presses = 0;
	while (delivered < 2 * PER_THREAD) {
		Ref<InputEventAction> press;
		press.instantiate();
		press->set_action("note");
		press->set_pressed(true);
		input->parse_input_event(press);
		input->flush_buffered_events();
		presses++;
	}
	for (std::thread &producer : producers) {
		producer.join();
	}
	done = true;
	reader.join();
	Thread::release_main_thread();
	EXPECT_EQ(parsed_off_main.load(), 0);
	EXPECT_GT(presses, 0);
	EXPECT_TRUE(input->is_action_pressed("note"));
	memdelete(input);
}

} // namespace test_input_local
