#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/input/input_map.h"
#include "core/math/math_funcs.h"
#include "core/os/os.h"
#include "core/os/thread.h"

namespace input_parse_local {

uint64_t physics_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_physics_frames() : 0;
}

uint64_t process_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_process_frames() : 0;
}

int64_t button_mask_bit(MouseButton p_button) {
	if (p_button == MOUSE_BUTTON_NONE) {
		ERR_PRINT("Condition \"button == MouseButton::NONE\" is true. Returning: MouseButtonMask::NONE");
		return MOUSE_BUTTON_MASK_NONE;
	}
	return mouse_button_to_mask(p_button);
}

int joy_code(int p_device, int p_index) {
	return int(uint32_t(p_device) << 20) | p_index;
}

// Slots of an action that can hold state: one per bound event plus the one an
// InputEventAction without an index lands in, never more than the slots there are.
int used_slots(const StringName &p_action) {
	const List<Ref<InputEvent>> *events = InputMap::get_singleton()->find_action_events(p_action);
	return MIN((events ? events->size() : 0) + 1, Input::MAX_EVENT);
}

} // namespace input_parse_local

void Input::_dispatch(const Ref<InputEvent> &p_event) {
	if (!event_dispatch_function) {
		return;
	}
	mutex.unlock();
	event_dispatch_function(p_event);
	mutex.lock();
}

void Input::parse_input_event(const Ref<InputEvent> &p_event) {
	MutexLock lock(mutex);
	ERR_FAIL_COND_MSG(p_event.is_null(), "Required object \"rp_event\" is null.");
	if (use_accumulated_input) {
		if (buffered_events.is_empty() || !buffered_events.back()->get()->accumulate(p_event)) {
			buffered_events.push_back(p_event);
		}
	} else if (agile_input_event_flushing || !Thread::is_main_thread()) {
		// Only the main thread parses: a producer thread of its own (the MIDI
		// driver's) must not touch the action state or dispatch into the scene.
		buffered_events.push_back(p_event);
	} else {
		_parse_input_event_impl(p_event, false);
	}
}

void Input::flush_buffered_events() {
	MutexLock lock(mutex);
	while (!buffered_events.is_empty()) {
		const Ref<InputEvent> event = buffered_events.front()->get();
		buffered_events.pop_front();
		_parse_input_event_impl(event, false);
	}
}

void Input::_parse_mouse_button(const InputEventMouseButton *p_mb, bool p_is_emulated) {
	const int64_t bit = input_parse_local::button_mask_bit(p_mb->get_button_index());
	if (p_mb->is_pressed()) {
		mouse_button_mask |= bit;
	} else {
		mouse_button_mask &= ~bit;
	}
	if (p_mb->get_global_position() != mouse_pos) {
		mouse_pos = p_mb->get_global_position();
	}
	if (event_dispatch_function && emulate_touch_from_mouse && !p_is_emulated &&
		p_mb->get_button_index() == MOUSE_BUTTON_LEFT) {
		Ref<InputEventScreenTouch> touch;
		touch.instantiate();
		touch->set_pressed(p_mb->is_pressed());
		touch->set_canceled(p_mb->is_canceled());
		touch->set_position(p_mb->get_position());
		touch->set_double_tap(p_mb->is_double_click());
		touch->set_window_id(p_mb->get_window_id());
		touch->set_device(InputEvent::DEVICE_ID_EMULATION);
		_dispatch(touch);
	}
}

void Input::_parse_mouse_motion(const InputEventMouseMotion *p_mm, bool p_is_emulated) {
	if (p_mm->get_global_position() != mouse_pos) {
		mouse_pos = p_mm->get_global_position();
	}
	mouse_velocity_track.update(p_mm->get_relative(), p_mm->get_screen_relative());
	if (event_dispatch_function && emulate_touch_from_mouse && !p_is_emulated &&
		(p_mm->get_button_mask() & MOUSE_BUTTON_MASK_LEFT)) {
		Ref<InputEventScreenDrag> drag;
		drag.instantiate();
		drag->set_position(p_mm->get_global_position());
		drag->set_relative(p_mm->get_relative());
		drag->set_screen_relative(p_mm->get_screen_relative());
		drag->set_tilt(p_mm->get_tilt());
		drag->set_pressure(p_mm->get_pressure());
		drag->set_pen_inverted(p_mm->get_pen_inverted());
		drag->set_velocity(get_last_mouse_velocity());
		drag->set_screen_velocity(get_last_mouse_screen_velocity());
		drag->set_device(InputEvent::DEVICE_ID_EMULATION);
		_dispatch(drag);
	}
}

void Input::_parse_screen_touch(const InputEventScreenTouch *p_st) {
	if (p_st->is_pressed()) {
		touch_velocity_track[p_st->get_index()].reset();
	} else {
		touch_velocity_track.erase(p_st->get_index());
	}
	if (!emulate_mouse_from_touch) {
		return;
	}
	bool translate = false;
	if (p_st->is_pressed() && mouse_from_touch_index == -1) {
		mouse_from_touch_index = p_st->get_index();
		translate = true;
	} else if (!p_st->is_pressed() && p_st->get_index() == mouse_from_touch_index) {
		mouse_from_touch_index = -1;
		translate = true;
	}
	if (!translate) {
		return;
	}
	Ref<InputEventMouseButton> button;
	button.instantiate();
	button->set_device(InputEvent::DEVICE_ID_EMULATION);
	button->set_position(p_st->get_position());
	button->set_global_position(p_st->get_position());
	button->set_pressed(p_st->is_pressed());
	button->set_canceled(p_st->is_canceled());
	button->set_button_index(MOUSE_BUTTON_LEFT);
	button->set_double_click(p_st->is_double_tap());
	button->set_window_id(p_st->get_window_id());
	const int64_t mask = p_st->is_pressed() ? (mouse_button_mask | MOUSE_BUTTON_MASK_LEFT)
											: (mouse_button_mask & ~int64_t(MOUSE_BUTTON_MASK_LEFT));
	button->set_button_mask(mask);
	_parse_input_event_impl(button, true);
}

void Input::_parse_screen_drag(InputEventScreenDrag *p_sd) {
	VelocityTrack &track = touch_velocity_track[p_sd->get_index()];
	track.update(p_sd->get_relative(), p_sd->get_screen_relative());
	p_sd->set_velocity(track.velocity);
	p_sd->set_screen_velocity(track.screen_velocity);
	if (!emulate_mouse_from_touch || p_sd->get_index() != mouse_from_touch_index) {
		return;
	}
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_device(InputEvent::DEVICE_ID_EMULATION);
	motion->set_tilt(p_sd->get_tilt());
	motion->set_pen_inverted(p_sd->get_pen_inverted());
	motion->set_pressure(p_sd->get_pressure());
	motion->set_position(p_sd->get_position());
	motion->set_global_position(p_sd->get_position());
	motion->set_relative(p_sd->get_relative());
	motion->set_screen_relative(p_sd->get_screen_relative());
	motion->set_velocity(p_sd->get_velocity());
	motion->set_screen_velocity(p_sd->get_screen_velocity());
	motion->set_button_mask(mouse_button_mask);
	motion->set_window_id(p_sd->get_window_id());
	_parse_input_event_impl(motion, true);
}

void Input::_parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated) {
	if (const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr())) {
		if (!key->is_echo()) {
			const bool down = key->is_pressed();
			RBSet<Key> *sets[] = {&keys_pressed, &physical_keys_pressed, &key_labels_pressed};
			const Key codes[] = {key->get_keycode(), key->get_physical_keycode(), key->get_key_label()};
			for (int i = 0; i < 3; i++) {
				if (codes[i] == KEY_NONE) {
					continue;
				}
				if (down) {
					sets[i]->insert(codes[i]);
				} else {
					sets[i]->erase(codes[i]);
				}
			}
		}
	} else if (const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr())) {
		_parse_mouse_button(mb, p_is_emulated);
	} else if (const InputEventMouseMotion *mm = Object::cast_to<InputEventMouseMotion>(p_event.ptr())) {
		_parse_mouse_motion(mm, p_is_emulated);
	} else if (const InputEventScreenTouch *st = Object::cast_to<InputEventScreenTouch>(p_event.ptr())) {
		_parse_screen_touch(st);
	} else if (InputEventScreenDrag *sd = Object::cast_to<InputEventScreenDrag>(p_event.ptr())) {
		_parse_screen_drag(sd);
	} else if (const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr())) {
		const int code = input_parse_local::joy_code(jb->get_device(), jb->get_button_index());
		if (jb->is_pressed()) {
			joy_buttons_pressed.insert(code);
		} else {
			joy_buttons_pressed.erase(code);
		}
	} else if (const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr())) {
		store_joy_axis(jm->get_device(), jm->get_axis(), jm->get_axis_value());
	} else if (Object::cast_to<InputEventGesture>(p_event.ptr())) {
		_dispatch(p_event);
	}
	if (!_update_action_states(p_event)) {
		return;
	}
	_dispatch(p_event);
}

bool Input::_update_action_states(const Ref<InputEvent> &p_event) {
	InputMap *map = InputMap::get_singleton();
	for (const KeyValue<StringName, InputMap::Action> &entry : map->get_action_table()) {
		int event_index = -1;
		if (!map->event_get_action_status(p_event, entry.key, false, nullptr, nullptr, nullptr, &event_index)) {
			continue;
		}
		ERR_FAIL_COND_V_MSG(
				event_index >= (int)MAX_EVENT, false,
				vformat("Input singleton does not support more than %d events assigned to an action.", MAX_EVENT));
		_update_action_state(entry.key, p_event, event_index);
	}
	return true;
}

void Input::_update_action_state(const StringName &p_action, const Ref<InputEvent> &p_event, int p_event_index) {
	InputMap *map = InputMap::get_singleton();
	const bool is_pressed = p_event->is_action_pressed(p_action, true);
	ActionState &state = action_states[p_action];
	ActionState::DeviceState &device_state = state.device_states[p_event->get_device()];
	float raw_strength = 0.0f;
	map->event_get_action_status(p_event, p_action, false, nullptr, nullptr, &raw_strength);
	device_state.pressed[p_event_index] = is_pressed;
	device_state.strength[p_event_index] = p_event->get_action_strength(p_action);
	device_state.raw_strength[p_event_index] = raw_strength;
	device_state.event_type[p_event_index] = int(p_event->get_event_kind());
	if (!is_pressed) {
		state.api_pressed = false;
		state.api_strength = 0.0f;
	}
	state.exact = map->event_is_action(p_event, p_action, true);

	const bool was_pressed = state.cache.pressed;
	recompute_action_cache(p_action, state);
	if (state.cache.pressed && !was_pressed) {
		state.pressed_physics_frame = input_parse_local::physics_frames() + 1;
		state.pressed_process_frame = input_parse_local::process_frames();
		state.pressed_event_id = p_event->get_instance_id();
	} else if (!state.cache.pressed && was_pressed) {
		state.released_physics_frame = input_parse_local::physics_frames() + 1;
		state.released_process_frame = input_parse_local::process_frames();
		state.released_event_id = p_event->get_instance_id();
	}
}

void Input::recompute_action_cache(const StringName &p_action, ActionState &r_action_state) const {
	r_action_state.cache.pressed = false;
	r_action_state.cache.strength = 0.0f;
	r_action_state.cache.raw_strength = 0.0f;
	const int slots = input_parse_local::used_slots(p_action);
	for (const KeyValue<int, ActionState::DeviceState> &entry : r_action_state.device_states) {
		const ActionState::DeviceState &device_state = entry.value;
		for (int i = 0; i < slots; i++) {
			r_action_state.cache.pressed |= device_state.pressed[i];
			r_action_state.cache.strength = MAX(r_action_state.cache.strength, device_state.strength[i]);
			r_action_state.cache.raw_strength = MAX(r_action_state.cache.raw_strength, device_state.raw_strength[i]);
		}
	}
	if (r_action_state.api_pressed) {
		r_action_state.cache.pressed = true;
		r_action_state.cache.strength = MAX(r_action_state.cache.strength, r_action_state.api_strength);
		r_action_state.cache.raw_strength = MAX(r_action_state.cache.raw_strength, r_action_state.api_strength);
	}
}

void Input::store_joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(mutex);
	joy_axis_values[input_parse_local::joy_code(p_device, p_axis)] = p_value;
}

void Input::action_press(const StringName &p_action, float p_strength) {
	ERR_FAIL_COND_MSG(!InputMap::get_singleton()->has_action(p_action),
					  InputMap::get_singleton()->describe_missing_action(p_action));
	ActionState &state = action_states[p_action];
	if (!state.cache.pressed) {
		state.pressed_event_id = ObjectID();
		state.pressed_physics_frame = input_parse_local::physics_frames() + 1;
		state.pressed_process_frame = input_parse_local::process_frames();
	}
	state.exact = true;
	state.api_pressed = true;
	state.api_strength = CLAMP(p_strength, 0.0f, 1.0f);
	recompute_action_cache(p_action, state);
}

void Input::action_release(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!InputMap::get_singleton()->has_action(p_action),
					  InputMap::get_singleton()->describe_missing_action(p_action));
	ActionState &state = action_states[p_action];
	state.cache.pressed = false;
	state.cache.strength = 0.0f;
	state.cache.raw_strength = 0.0f;
	state.released_event_id = ObjectID();
	state.released_physics_frame = input_parse_local::physics_frames() + 1;
	state.released_process_frame = input_parse_local::process_frames();
	state.device_states.clear();
	state.api_strength = 0.0f;
	state.exact = true;
	state.api_pressed = false;
}

bool Input::_action_held_by_non_joypad_event(const StringName &p_action, const ActionState &p_state) const {
	const int slots = input_parse_local::used_slots(p_action);
	for (const KeyValue<int, ActionState::DeviceState> &entry : p_state.device_states) {
		for (int i = 0; i < slots; i++) {
			const int type = entry.value.event_type[i];
			const bool joypad = type == int(InputEventKind::JOY_MOTION) || type == int(InputEventKind::JOY_BUTTON);
			if (!joypad && entry.value.strength[i] > 0.0f) {
				return true;
			}
		}
	}
	return false;
}

void Input::release_held_inputs() {
	if (application_focused) {
		return;
	}
	flush_buffered_events();
	keys_pressed.clear();
	physical_keys_pressed.clear();
	key_labels_pressed.clear();
	List<StringName> to_release;
	for (const KeyValue<StringName, ActionState> &entry : action_states) {
		if (!entry.value.cache.pressed) {
			continue;
		}
		if (ignore_joypad_on_unfocused_application || _action_held_by_non_joypad_event(entry.key, entry.value)) {
			to_release.push_back(entry.key);
		}
	}
	if (ignore_joypad_on_unfocused_application) {
		joy_buttons_pressed.clear();
		joy_axis_values.clear();
	}
	for (const StringName &action : to_release) {
		action_release(action);
	}
	if (ignore_joypad_on_unfocused_application) {
		const TypedArray<int64_t> joypads = get_connected_joypads();
		for (int i = 0; i < joypads.size(); i++) {
			stop_joy_vibration(int(int64_t(joypads[i])));
		}
	}
}

void Input::set_ignore_joypad_on_unfocused_application(bool p_ignore) {
	ignore_joypad_on_unfocused_application = p_ignore;
	if (p_ignore && !application_focused) {
		release_held_inputs();
	}
}

void Input::raise_emulated_mouse() {
	MutexLock lock(mutex);
	if (mouse_from_touch_index == -1) {
		return;
	}
	mouse_from_touch_index = -1;
	Ref<InputEventMouseButton> button;
	button.instantiate();
	button->set_device(InputEvent::DEVICE_ID_EMULATION);
	button->set_position(mouse_pos);
	button->set_global_position(mouse_pos);
	button->set_pressed(false);
	button->set_button_index(MOUSE_BUTTON_LEFT);
	button->set_button_mask(mouse_button_mask & ~int64_t(MOUSE_BUTTON_MASK_LEFT));
	_parse_input_event_impl(button, true);
}
