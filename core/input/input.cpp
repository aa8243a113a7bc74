#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input_map.h"
#include "core/input/joypad_motion.h"
#include "core/math/math_funcs.h"
#include "core/os/os.h"

Input *Input::singleton = nullptr;

void (*Input::set_mouse_mode_func)(Input::MouseMode) = nullptr;
Input::MouseMode (*Input::get_mouse_mode_func)() = nullptr;
void (*Input::warp_mouse_func)(const Vector2 &p_position) = nullptr;
Input::CursorShape (*Input::get_current_cursor_shape_func)() = nullptr;
void (*Input::set_custom_mouse_cursor_func)(const Ref<Resource> &, Input::CursorShape, const Vector2 &) = nullptr;

namespace input_local {

constexpr const char *MISSING_ACTION_FALSE =
		"Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: false";
constexpr const char *MISSING_ACTION_ZERO =
		"Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: 0.0";

uint64_t ticks_usec() {
	OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

uint64_t physics_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_physics_frames() : 0;
}

uint64_t process_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_process_frames() : 0;
}

bool in_physics_frame() {
	Engine *engine = Engine::get_singleton();
	return engine && engine->is_in_physics_frame();
}

// The mask bit of a button; the empty mask, reported, for no button.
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

} // namespace input_local

Input::VelocityTrack::VelocityTrack() {
	last_tick = input_local::ticks_usec();
}

void Input::VelocityTrack::reset() {
	*this = VelocityTrack();
}

void Input::VelocityTrack::update(const Vector2 &p_delta_p, const Vector2 &p_screen_delta_p) {
	const uint64_t tick = input_local::ticks_usec();
	const uint32_t elapsed_usec = uint32_t(tick) - uint32_t(last_tick);
	const float delta_t = float(double(elapsed_usec) / 1000000.0);
	last_tick = tick;
	if (delta_t > max_ref_time) {
		velocity = Vector2();
		screen_velocity = Vector2();
		accum = p_delta_p;
		screen_accum = p_screen_delta_p;
		accum_time = 0.0f;
		return;
	}
	accum += p_delta_p;
	screen_accum += p_screen_delta_p;
	accum_time += delta_t;
	if (accum_time < min_ref_time) {
		return;
	}
	velocity = accum / accum_time;
	screen_velocity = screen_accum / accum_time;
	accum = Vector2();
	screen_accum = Vector2();
	accum_time = 0.0f;
}

Input::Input() {
	ERR_FAIL_COND_MSG(singleton, "Singleton in Input already exists.");
	singleton = this;
	_load_default_mappings();
	_read_mapping_environment();
	if (ProjectSettings::get_singleton()) {
		legacy_just_pressed_behavior = GLOBAL_DEF("input_devices/compatibility/legacy_just_pressed_behavior", false);
		for (const char *sensor :
			 {"input_devices/sensors/enable_accelerometer", "input_devices/sensors/enable_gravity",
			  "input_devices/sensors/enable_gyroscope", "input_devices/sensors/enable_magnetometer"}) {
			_GLOBAL_DEF(sensor, false, true, false, true);
		}
		ignore_joypad_on_unfocused_application =
				_GLOBAL_DEF("input_devices/joypads/ignore_joypad_on_unfocused_application", false, true, false, true);
	}
}

Input::~Input() {
	if (singleton == this) {
		singleton = nullptr;
	}
	for (KeyValue<int, MotionInfo> &entry : joy_motion) {
		memdelete(entry.value.motion);
	}
}

bool Input::is_anything_pressed() const {
	MutexLock lock(mutex);
	if (!keys_pressed.is_empty() || !joy_buttons_pressed.is_empty() || mouse_button_mask != 0) {
		return true;
	}
	for (const KeyValue<StringName, ActionState> &entry : action_states) {
		if (entry.value.cache.pressed) {
			return true;
		}
	}
	return false;
}

bool Input::is_key_pressed(Key p_keycode) const {
	MutexLock lock(mutex);
	return keys_pressed.has(p_keycode);
}

bool Input::is_physical_key_pressed(Key p_keycode) const {
	MutexLock lock(mutex);
	return physical_keys_pressed.has(p_keycode);
}

bool Input::is_key_label_pressed(Key p_keycode) const {
	MutexLock lock(mutex);
	return key_labels_pressed.has(p_keycode);
}

bool Input::is_mouse_button_pressed(MouseButton p_button) const {
	MutexLock lock(mutex);
	return (mouse_button_mask & input_local::button_mask_bit(p_button)) != 0;
}

bool Input::is_joy_button_pressed(int p_device, JoyButton p_button) const {
	MutexLock lock(mutex);
	return joy_buttons_pressed.has(input_local::joy_code(p_device, p_button));
}

float Input::get_joy_axis(int p_device, JoyAxis p_axis) const {
	MutexLock lock(mutex);
	const RBMap<int, float>::Element *E = joy_axis_values.find(input_local::joy_code(p_device, p_axis));
	return E ? E->value() : 0.0f;
}

const Input::ActionState *Input::_find_action_state(const StringName &p_action, bool p_exact,
													const char *p_failure) const {
	InputMap *map = InputMap::get_singleton();
	if (!map->has_action(p_action)) {
		err_print_error_with_message(FUNCTION_STR, __FILE__, __LINE__, p_failure,
									 map->describe_missing_action(p_action));
		return nullptr;
	}
	const ActionState *state = action_states.getptr(p_action);
	if (!state || (p_exact && !state->exact)) {
		return nullptr;
	}
	return state;
}

// A missing action is reported alone; a null event only for an existing one.
const Input::ActionState *Input::_find_action_state_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
															 bool p_exact, const char *p_function, int p_line) const {
	if (!InputMap::get_singleton()->has_action(p_action)) {
		return _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_FALSE);
	}
	if (p_event.is_null()) {
		err_print_error(p_function, __FILE__, p_line, "Required object \"rp_event\" is null.");
		return nullptr;
	}
	return _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_FALSE);
}

bool Input::is_action_pressed(const StringName &p_action, bool p_exact) const {
	const ActionState *state = _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_FALSE);
	return state && state->cache.pressed;
}

bool Input::is_action_just_pressed(const StringName &p_action, bool p_exact) const {
	const ActionState *state = _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_FALSE);
	if (!state) {
		return false;
	}
	const bool requirement = legacy_just_pressed_behavior ? state->cache.pressed : true;
	if (input_local::in_physics_frame()) {
		return requirement && state->pressed_physics_frame == input_local::physics_frames();
	}
	return requirement && state->pressed_process_frame == input_local::process_frames();
}

bool Input::is_action_just_released(const StringName &p_action, bool p_exact) const {
	const ActionState *state = _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_FALSE);
	if (!state) {
		return false;
	}
	const bool requirement = legacy_just_pressed_behavior ? !state->cache.pressed : true;
	if (input_local::in_physics_frame()) {
		return requirement && state->released_physics_frame == input_local::physics_frames();
	}
	return requirement && state->released_process_frame == input_local::process_frames();
}

bool Input::is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
											bool p_exact) const {
	const ActionState *state = _find_action_state_by_event(p_action, p_event, p_exact, FUNCTION_STR, __LINE__);
	if (!state || state->pressed_event_id != p_event->get_instance_id()) {
		return false;
	}
	return is_action_just_pressed(p_action, p_exact);
}

bool Input::is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
											 bool p_exact) const {
	const ActionState *state = _find_action_state_by_event(p_action, p_event, p_exact, FUNCTION_STR, __LINE__);
	if (!state || state->released_event_id != p_event->get_instance_id()) {
		return false;
	}
	return is_action_just_released(p_action, p_exact);
}

float Input::get_action_strength(const StringName &p_action, bool p_exact) const {
	const ActionState *state = _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_ZERO);
	return state ? state->cache.strength : 0.0f;
}

float Input::get_action_raw_strength(const StringName &p_action, bool p_exact) const {
	const ActionState *state = _find_action_state(p_action, p_exact, input_local::MISSING_ACTION_ZERO);
	return state ? state->cache.raw_strength : 0.0f;
}

float Input::get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const {
	return get_action_strength(p_positive_action) - get_action_strength(p_negative_action);
}

Vector2 Input::get_vector(const StringName &p_negative_x, const StringName &p_positive_x,
						  const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone) const {
	const Vector2 vector(get_action_raw_strength(p_positive_x) - get_action_raw_strength(p_negative_x),
						 get_action_raw_strength(p_positive_y) - get_action_raw_strength(p_negative_y));
	float deadzone = p_deadzone;
	if (deadzone < 0.0f) {
		InputMap *map = InputMap::get_singleton();
		const float sum = map->action_get_deadzone(p_negative_x) + map->action_get_deadzone(p_positive_x) +
						  map->action_get_deadzone(p_positive_y) + map->action_get_deadzone(p_negative_y);
		deadzone = float(0.25 * double(sum));
	}
	const float length = vector.length();
	if (length <= deadzone) {
		return Vector2();
	}
	if (length > 1.0f) {
		return vector / length;
	}
	return vector * (((length - deadzone) / (1.0f - deadzone)) / length);
}

String Input::get_joy_name(int p_idx) {
	MutexLock lock(mutex);
	return joy_names[p_idx].name;
}

Vector2 Input::get_joy_vibration_strength(int p_device) {
	const VibrationInfo *info = joy_vibration.getptr(p_device);
	return info ? Vector2(info->weak_magnitude, info->strong_magnitude) : Vector2();
}

float Input::get_joy_vibration_duration(int p_device) {
	const VibrationInfo *info = joy_vibration.getptr(p_device);
	return info ? info->duration : 0.0f;
}

float Input::get_joy_vibration_remaining_duration(int p_device) {
	MutexLock lock(mutex);
	const Joypad *joypad = joy_names.getptr(p_device);
	const VibrationInfo *info = joy_vibration.getptr(p_device);
	if (!joypad || !joypad->has_vibration || !info) {
		return 0.0f;
	}
	if ((info->weak_magnitude == 0.0f && info->strong_magnitude == 0.0f) || info->duration < 0.0f) {
		return 0.0f;
	}
	constexpr float LONGEST = 65535.0f / 1000.0f;
	const float duration = (info->duration == 0.0f || info->duration > LONGEST) ? LONGEST : info->duration;
	const double elapsed = double(input_local::ticks_usec() - info->timestamp) / 1e6;
	return float(MAX(double(duration) - elapsed, 0.0));
}

bool Input::is_joy_vibrating(int p_device) {
	return get_joy_vibration_remaining_duration(p_device) > 0.0f;
}

bool Input::has_joy_vibration(int p_device) const {
	MutexLock lock(mutex);
	const Joypad *joypad = joy_names.getptr(p_device);
	return joypad && joypad->has_vibration;
}

Vector3 Input::get_gravity() const {
	MutexLock lock(mutex);
	return gravity;
}

Vector3 Input::get_accelerometer() const {
	MutexLock lock(mutex);
	return accelerometer;
}

Vector3 Input::get_magnetometer() const {
	MutexLock lock(mutex);
	return magnetometer;
}

Vector3 Input::get_gyroscope() const {
	MutexLock lock(mutex);
	return gyroscope;
}

void Input::set_gravity(const Vector3 &p_gravity) {
	MutexLock lock(mutex);
	gravity = p_gravity;
}

void Input::set_accelerometer(const Vector3 &p_accel) {
	MutexLock lock(mutex);
	accelerometer = p_accel;
}

void Input::set_magnetometer(const Vector3 &p_magnetometer) {
	MutexLock lock(mutex);
	magnetometer = p_magnetometer;
}

void Input::set_gyroscope(const Vector3 &p_gyroscope) {
	MutexLock lock(mutex);
	gyroscope = p_gyroscope;
}

Vector2 Input::get_last_mouse_velocity() {
	mouse_velocity_track.update(Vector2(), Vector2());
	return mouse_velocity_track.velocity;
}

Vector2 Input::get_last_mouse_screen_velocity() {
	mouse_velocity_track.update(Vector2(), Vector2());
	return mouse_velocity_track.screen_velocity;
}
