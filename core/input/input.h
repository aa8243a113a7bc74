#pragma once

// Input: what the user holds right now (keys, mouse buttons, joypad buttons and
// axes, action states) and the road of every input event from its producer to
// the display server's dispatch.
//
// Threads: one recursive lock guards the state. Producers may call
// parse_input_event from any thread; events from a thread other than the main
// thread are always buffered, so their parsing, the action state and the
// dispatch stay on the thread that flushes (the main thread). The lock is
// released around every dispatch call, so receivers may call back in. The
// action queries, action_press and action_release take no lock and belong to
// the main thread.

#include "core/input/input_event.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"

class JoypadMotion;
struct Color;

class Input : public Object {
	ZVCLASS(Input, Object);

public:
	enum MouseMode {
		MOUSE_MODE_VISIBLE,
		MOUSE_MODE_HIDDEN,
		MOUSE_MODE_CAPTURED,
		MOUSE_MODE_CONFINED,
		MOUSE_MODE_CONFINED_HIDDEN,
		MOUSE_MODE_MAX,
	};

	enum CursorShape {
		CURSOR_ARROW,
		CURSOR_IBEAM,
		CURSOR_POINTING_HAND,
		CURSOR_CROSS,
		CURSOR_WAIT,
		CURSOR_BUSY,
		CURSOR_DRAG,
		CURSOR_CAN_DROP,
		CURSOR_FORBIDDEN,
		CURSOR_VSIZE,
		CURSOR_HSIZE,
		CURSOR_BDIAGSIZE,
		CURSOR_FDIAGSIZE,
		CURSOR_MOVE,
		CURSOR_VSPLIT,
		CURSOR_HSPLIT,
		CURSOR_HELP,
		CURSOR_MAX,
	};

	// Event slots per action and device: one per bound event index.
	static constexpr int MAX_EVENT = 32;

	typedef void (*EventDispatchFunc)(const Ref<InputEvent> &p_event);

	// The hooks the display server installs when it is created.
	static void (*set_mouse_mode_func)(MouseMode);
	static MouseMode (*get_mouse_mode_func)();
	static void (*warp_mouse_func)(const Vector2 &p_position);
	static CursorShape (*get_current_cursor_shape_func)();
	static void (*set_custom_mouse_cursor_func)(const Ref<Resource> &, CursorShape, const Vector2 &);

	struct ActionState {
		static constexpr uint64_t NEVER = ~uint64_t(0);

		uint64_t pressed_physics_frame = NEVER;
		uint64_t pressed_process_frame = NEVER;
		uint64_t released_physics_frame = NEVER;
		uint64_t released_process_frame = NEVER;
		ObjectID pressed_event_id;
		ObjectID released_event_id;
		bool exact = true;
		bool api_pressed = false;
		float api_strength = 0.0f;

		struct DeviceState {
			bool pressed[MAX_EVENT] = {};
			float strength[MAX_EVENT] = {};
			float raw_strength[MAX_EVENT] = {};
			int event_type[MAX_EVENT] = {};
		};
		HashMap<int, DeviceState> device_states;

		// The combined state the queries read.
		struct {
			bool pressed = false;
			float strength = 0.0f;
			float raw_strength = 0.0f;
		} cache;
	};

	// Pointer velocity measured over windows of at least min_ref_time seconds.
	struct VelocityTrack {
		uint64_t last_tick = 0;
		Vector2 velocity;
		Vector2 screen_velocity;
		Vector2 accum;
		Vector2 screen_accum;
		float accum_time = 0.0f;
		float min_ref_time = 0.1f;
		float max_ref_time = 3.0f;

		void update(const Vector2 &p_delta_p, const Vector2 &p_screen_delta_p);
		void reset();
		VelocityTrack();
	};

	// One binding of a controller mapping: a raw input (button, axis half or
	// whole, hat direction) turned into a standard button or axis.
	struct JoyBinding {
		enum Kind {
			KIND_BUTTON,
			KIND_AXIS,
			KIND_HAT,
		};
		int input_kind = KIND_BUTTON;
		int input_index = 0;
		// Axis input: -1 negative half, 0 full, 1 positive half; hat: direction mask.
		int input_range = 0;
		bool invert = false;
		int output_kind = KIND_BUTTON;
		int output_index = 0;
		int output_range = 0;
	};

	struct JoyDeviceMapping {
		String uid;
		String name;
		Vector<JoyBinding> bindings;
	};

	// A joypad's optional features, given by the joypad driver; Input does not
	// own it.
	class JoypadFeatures {
	public:
		virtual ~JoypadFeatures() {}
		virtual bool has_joy_vibration() const { return false; }
		virtual bool has_joy_light() const { return false; }
		virtual void set_joy_light(const Color &) {}
		virtual bool has_joy_motion_sensors() const { return false; }
		virtual void set_joy_motion_sensors_enabled(bool) {}
	};

	struct MotionInfo {
		bool sensors_enabled = false;
		bool calibrating = false;
		bool calibrated = false;
		float rate = 0.0f;
		JoypadMotion *motion = nullptr;
	};

	struct Joypad {
		StringName name;
		StringName uid;
		bool connected = false;
		bool known = false;
		bool last_buttons[JOY_BUTTON_MAX] = {};
		float last_axis[JOY_AXIS_MAX] = {};
		int mapping = -1;
		int hat_current = 0;
		Dictionary info;
		bool has_vibration = false;
		bool has_light = false;
		JoypadFeatures *features = nullptr;
	};

	struct VibrationInfo {
		float weak_magnitude = 0.0f;
		float strong_magnitude = 0.0f;
		// Seconds; 0 means until stopped.
		float duration = 0.0f;
		// OS microsecond ticks of the request.
		uint64_t timestamp = 0;
	};

private:
	static Input *singleton;

	mutable Mutex mutex;

	int64_t mouse_button_mask = 0;
	RBSet<Key> key_labels_pressed;
	RBSet<Key> physical_keys_pressed;
	RBSet<Key> keys_pressed;
	RBSet<int> joy_buttons_pressed;
	RBMap<int, float> joy_axis_values;
	Vector3 gravity;
	Vector3 accelerometer;
	Vector3 magnetometer;
	Vector3 gyroscope;
	Vector2 mouse_pos;
	bool legacy_just_pressed_behavior = false;
	bool ignore_joypad_on_unfocused_application = false;
	bool application_focused = true;

	HashMap<StringName, ActionState> action_states;

	bool emulate_touch_from_mouse = false;
	bool emulate_mouse_from_touch = false;
	bool agile_input_event_flushing = false;
	bool use_accumulated_input = true;

	int mouse_from_touch_index = -1;

	HashMap<int, VibrationInfo> joy_vibration;
	HashMap<int, MotionInfo> joy_motion;
	VelocityTrack mouse_velocity_track;
	HashMap<int, VelocityTrack> touch_velocity_track;
	HashMap<int, Joypad> joy_names;

	Vector<JoyDeviceMapping> map_db;
	HashSet<uint32_t> ignored_device_ids;

	CursorShape default_shape = CURSOR_ARROW;
	List<Ref<InputEvent>> buffered_events;
	EventDispatchFunc event_dispatch_function = nullptr;

	// The shared start of every action query: the action's state when the
	// query may answer from it, else null (an unknown action also reports).
	const ActionState *_find_action_state(const StringName &p_action, bool p_exact, const char *p_failure) const;
	const ActionState *_find_action_state_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
												   bool p_exact, const char *p_function, int p_line) const;
	void _dispatch(const Ref<InputEvent> &p_event);
	void _parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated);
	void _parse_mouse_button(const InputEventMouseButton *p_mb, bool p_is_emulated);
	void _parse_mouse_motion(const InputEventMouseMotion *p_mm, bool p_is_emulated);
	void _parse_screen_touch(const InputEventScreenTouch *p_st);
	void _parse_screen_drag(InputEventScreenDrag *p_sd);
	// False when the parse must stop (an event index beyond the slots).
	bool _update_action_states(const Ref<InputEvent> &p_event);
	void _update_action_state(const StringName &p_action, const Ref<InputEvent> &p_event, int p_event_index);
	bool _action_held_by_non_joypad_event(const StringName &p_action, const ActionState &p_state) const;

	struct JoyMappedEvent {
		int kind = 3;
		int index = -1;
		float value = 0.0f;
	};
	JoyMappedEvent _get_mapped_button_event(const JoyDeviceMapping &p_mapping, int p_button) const;
	JoyMappedEvent _get_mapped_axis_event(const JoyDeviceMapping &p_mapping, int p_axis, float p_value,
										  int &r_output_range) const;
	void _get_mapped_hat_events(const JoyDeviceMapping &p_mapping, JoyMappedEvent r_events[4]) const;
	void _joy_axis_to_button(int p_device, const JoyMappedEvent &p_event);
	void emit_joy_button_event(int p_device, int p_button, bool p_pressed);
	void emit_joy_axis_event(int p_device, int p_axis, float p_value);
	void assign_joypad_mapping(Joypad &r_joypad, int p_mapping);
	void _erase_joy_motion(int p_device);
	void _load_default_mappings();
	void _read_mapping_environment();

	// The older one-argument script form of vibrate_handheld.
	void _vibrate_handheld_compat(int p_duration_ms);

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	static Input *get_singleton() { return singleton; }

	bool is_anything_pressed() const;
	bool is_key_pressed(Key p_keycode) const;
	bool is_physical_key_pressed(Key p_keycode) const;
	bool is_key_label_pressed(Key p_keycode) const;
	bool is_mouse_button_pressed(MouseButton p_button) const;
	bool is_joy_button_pressed(int p_device, JoyButton p_button) const;
	float get_joy_axis(int p_device, JoyAxis p_axis) const;
	int64_t get_mouse_button_mask() const { return mouse_button_mask; }

	bool is_action_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_released(const StringName &p_action, bool p_exact = false) const;
	bool is_action_just_pressed_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
										 bool p_exact = false) const;
	bool is_action_just_released_by_event(const StringName &p_action, const Ref<InputEvent> &p_event,
										  bool p_exact = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact = false) const;
	float get_action_raw_strength(const StringName &p_action, bool p_exact = false) const;
	float get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const;
	// A vector whose length is mapped from (deadzone, 1] onto (0, 1]; a negative
	// dead zone means the mean of the four actions' dead zones.
	Vector2 get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y,
					   const StringName &p_positive_y, float p_deadzone = -1.0f) const;

	String get_joy_name(int p_idx);
	Vector2 get_joy_vibration_strength(int p_device);
	float get_joy_vibration_duration(int p_device);
	float get_joy_vibration_remaining_duration(int p_device);
	bool is_joy_vibrating(int p_device);
	bool has_joy_vibration(int p_device) const;
	void start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration = 0.0f);
	void stop_joy_vibration(int p_device);
	TypedArray<int64_t> get_connected_joypads();

	bool has_joy_light(int p_device) const;
	void set_joy_light(int p_device, const Color &p_color);
	bool has_joy_motion_sensors(int p_device) const;
	void set_joy_motion_sensors_enabled(int p_device, bool p_enable);
	bool is_joy_motion_sensors_enabled(int p_device) const;
	float get_joy_motion_sensors_rate(int p_device) const;
	Vector3 get_joy_accelerometer(int p_device) const;
	Vector3 get_joy_gravity(int p_device) const;
	Vector3 get_joy_gyroscope(int p_device) const;
	void start_joy_motion_sensors_calibration(int p_device);
	void stop_joy_motion_sensors_calibration(int p_device);
	void clear_joy_motion_sensors_calibration(int p_device);
	Dictionary get_joy_motion_sensors_calibration(int p_device) const;
	void set_joy_motion_sensors_calibration(int p_device, const Dictionary &p_calibration);
	bool is_joy_motion_sensors_calibrating(int p_device) const;
	bool is_joy_motion_sensors_calibrated(int p_device) const;

	// Driver side: called right after a connection with the joypad's feature
	// object (null for none); a joypad with motion sensors gets a motion record.
	void set_joy_features(int p_device, JoypadFeatures *p_features, float p_motion_rate = 0.0f);
	// Driver side: one motion sample (degrees per second, units of gravity).
	void feed_joy_motion(int p_device, const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);

	void parse_mapping(const String &p_mapping);
	void add_joy_mapping(const String &p_mapping, bool p_update_existing = false);
	void remove_joy_mapping(const String &p_guid);
	int get_joy_mapping_count() const { return map_db.size(); }
	const JoyDeviceMapping &get_joy_mapping(int p_index) const { return map_db[p_index]; }
	void update_joy_connection(int p_idx, bool p_connected, const String &p_name, const String &p_guid = "",
							   const Dictionary &p_joypad_info = Dictionary());
	void joy_button(int p_device, JoyButton p_button, bool p_pressed);
	void joy_axis(int p_device, JoyAxis p_axis, float p_value);
	void joy_hat_state(int p_device, int p_hat_mask);
	bool is_joy_known(int p_device);
	String get_joy_guid(int p_device) const;
	Dictionary get_joy_info(int p_device) const;
	bool should_ignore_device(int p_vendor_id, int p_product_id) const;

	Vector3 get_gravity() const;
	Vector3 get_accelerometer() const;
	Vector3 get_magnetometer() const;
	Vector3 get_gyroscope() const;
	void set_gravity(const Vector3 &p_gravity);
	void set_accelerometer(const Vector3 &p_accel);
	void set_magnetometer(const Vector3 &p_magnetometer);
	void set_gyroscope(const Vector3 &p_gyroscope);

	Vector2 get_last_mouse_velocity();
	Vector2 get_last_mouse_screen_velocity();

	void parse_input_event(const Ref<InputEvent> &p_event);
	void flush_buffered_events();
	void set_event_dispatch_function(EventDispatchFunc p_function) { event_dispatch_function = p_function; }

	void action_press(const StringName &p_action, float p_strength = 1.0f);
	void action_release(const StringName &p_action);
	void recompute_action_cache(const StringName &p_action, ActionState &r_action_state) const;
	void store_joy_axis(int p_device, JoyAxis p_axis, float p_value);

	void set_use_accumulated_input(bool p_enable) { use_accumulated_input = p_enable; }
	bool is_using_accumulated_input() const { return use_accumulated_input; }
	void set_agile_input_event_flushing(bool p_enable) { agile_input_event_flushing = p_enable; }
	bool is_agile_input_event_flushing() const { return agile_input_event_flushing; }
	void set_emulate_touch_from_mouse(bool p_emulate) { emulate_touch_from_mouse = p_emulate; }
	bool is_emulating_touch_from_mouse() const { return emulate_touch_from_mouse; }
	void set_emulate_mouse_from_touch(bool p_emulate) { emulate_mouse_from_touch = p_emulate; }
	bool is_emulating_mouse_from_touch() const { return emulate_mouse_from_touch; }
	void set_legacy_just_pressed_behavior(bool p_enable) { legacy_just_pressed_behavior = p_enable; }

	void set_application_focused(bool p_focused) { application_focused = p_focused; }
	// On focus loss: forgets held keys and releases actions held by them (and by
	// joypads while joypads are ignored without focus).
	void release_held_inputs();
	void set_ignore_joypad_on_unfocused_application(bool p_ignore);
	bool is_ignoring_joypad_on_unfocused_application() const { return ignore_joypad_on_unfocused_application; }
	void raise_emulated_mouse();

	void set_mouse_mode(MouseMode p_mode);
	MouseMode get_mouse_mode() const;
	void warp_mouse(const Vector2 &p_position);
	void set_default_cursor_shape(CursorShape p_shape);
	CursorShape get_default_cursor_shape() const { return default_shape; }
	CursorShape get_current_cursor_shape() const;
	void set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape = CURSOR_ARROW,
								 const Vector2 &p_hotspot = Vector2());
	void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0f);

	Input();
	~Input() override;
};

VARIANT_ENUM_CAST(Input::MouseMode)
VARIANT_ENUM_CAST(Input::CursorShape)
