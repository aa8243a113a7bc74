#pragma once

// Input events: one key press, mouse button or motion, joypad button or axis,
// touch, drag, gesture, MIDI message, named action or shortcut.
//
// Events are resources: reference counted, stored in settings and shortcuts,
// and most setters emit "changed" (each class says which do not). An event
// carries no lock; whoever hands one between threads guards it. Once handed
// to Input an event is not changed any more.

#include "core/input/input_enums.h"
#include "core/input/keyboard.h"
#include "core/io/resource.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/string/string_name.h"

class Shortcut;

// The kind code of each event class; Input records it per action slot and
// InputMap uses it to give device-less key and mouse events their device.
enum class InputEventKind : int32_t {
	MOUSE = -1,
	KEY,
	MOUSE_BUTTON,
	MOUSE_MOTION,
	JOY_MOTION,
	JOY_BUTTON,
	SCREEN_TOUCH,
	SCREEN_DRAG,
	MAGNIFY_GESTURE,
	PAN_GESTURE,
	MIDI,
	SHORTCUT,
	ACTION,
};

class InputEvent : public Resource {
	ZVCLASS(InputEvent, Resource);

	int32_t device = 0;

protected:
	bool canceled = false;
	bool pressed = false;

	static void _bind_methods();

public:
	// Emulated events; in an event bound to an action, any device.
	static constexpr int32_t DEVICE_ID_EMULATION = -1;
	// Events the engine makes without any device.
	static constexpr int32_t DEVICE_ID_SYNTHETIC = -2;
	static constexpr int32_t DEVICE_ID_KEYBOARD = 16;
	static constexpr int32_t DEVICE_ID_MOUSE = 32;

	void set_device(int32_t p_device);
	int32_t get_device() const { return device; }

	bool is_pressed() const { return pressed && !canceled; }
	bool is_released() const { return !pressed && !canceled; }
	bool is_canceled() const { return canceled; }

	// Action queries, answered by the InputMap singleton.
	bool is_action(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_pressed(const StringName &p_action, bool p_allow_echo = false, bool p_exact_match = false) const;
	bool is_action_released(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact_match = false) const;

	virtual bool is_echo() const { return false; }
	// The display text, as users see it.
	virtual String as_text() const = 0;
	// The event in the local coordinates of a receiver; never null. Events
	// without positions return themselves.
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const;
	// Called on an event bound to an action with an incoming event: whether the
	// incoming one triggers the action; on a match fills the outs that are given.
	virtual bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
								  float *r_strength, float *r_raw_strength) const;
	// Whether the other event is the same input; exact also compares modifiers.
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const;
	virtual bool is_action_type() const { return false; }
	// Merges a later event into this one; true when the later one can be dropped.
	virtual bool accumulate(const Ref<InputEvent> &) { return false; }
	virtual InputEventKind get_event_kind() const = 0;
};

class InputEventFromWindow : public InputEvent {
	ZVCLASS(InputEventFromWindow, InputEvent);

	int64_t window_id = 0;

protected:
	static void _bind_methods();

public:
	void set_window_id(int64_t p_id);
	int64_t get_window_id() const { return window_id; }
};

class InputEventWithModifiers : public InputEventFromWindow {
	ZVCLASS(InputEventWithModifiers, InputEventFromWindow);

	bool command_or_control_autoremap = false;
	bool shift_pressed = false;
	bool alt_pressed = false;
	bool meta_pressed = false;
	bool ctrl_pressed = false;

protected:
	static void _bind_methods();
	void _validate_property(PropertyInfo &p_property) const;

public:
	// While on, Ctrl stands for the command-or-control key and cannot be set directly.
	void set_command_or_control_autoremap(bool p_enabled);
	bool is_command_or_control_autoremap() const { return command_or_control_autoremap; }
	bool is_command_or_control_pressed() const { return ctrl_pressed; }

	void set_shift_pressed(bool p_pressed);
	bool is_shift_pressed() const { return shift_pressed; }
	void set_alt_pressed(bool p_pressed);
	bool is_alt_pressed() const { return alt_pressed; }
	void set_ctrl_pressed(bool p_pressed);
	bool is_ctrl_pressed() const { return ctrl_pressed; }
	void set_meta_pressed(bool p_pressed);
	bool is_meta_pressed() const { return meta_pressed; }

	// The held modifiers as KEY_MASK_* bits; the autoremap mode shows as Ctrl.
	int32_t get_modifiers_mask() const;
	void copy_modifiers_from(const InputEventWithModifiers *p_other);

	// The modifier text, such as "Ctrl+Alt+Shift+Windows".
	String as_text() const override;
	String to_string() override;
};

class InputEventKey : public InputEventWithModifiers {
	ZVCLASS(InputEventKey, InputEventWithModifiers);

	Key keycode = KEY_NONE;
	Key physical_keycode = KEY_NONE;
	Key key_label = KEY_NONE;
	char32_t unicode = 0;
	KeyLocation location = KEY_LOCATION_UNSPECIFIED;
	bool echo = false;

	// Whether this event, as a pattern, names the same key as p_event.
	bool identity_matches(const InputEventKey *p_event) const;
	String with_modifier_prefix(const String &p_key_text) const;

protected:
	static void _bind_methods();

public:
	void set_pressed(bool p_pressed);
	void set_keycode(Key p_keycode);
	Key get_keycode() const { return keycode; }
	void set_physical_keycode(Key p_keycode);
	Key get_physical_keycode() const { return physical_keycode; }
	void set_key_label(Key p_key_label);
	Key get_key_label() const { return key_label; }
	void set_unicode(char32_t p_unicode);
	char32_t get_unicode() const { return unicode; }
	void set_location(KeyLocation p_location);
	KeyLocation get_location() const { return location; }
	void set_echo(bool p_echo);
	bool is_echo() const override { return echo; }

	Key get_keycode_with_modifiers() const { return Key(keycode | get_modifiers_mask()); }
	Key get_physical_keycode_with_modifiers() const { return Key(physical_keycode | get_modifiers_mask()); }
	Key get_key_label_with_modifiers() const { return Key(key_label | get_modifiers_mask()); }

	String as_text() const override;
	virtual String as_text_physical_keycode() const;
	virtual String as_text_keycode() const;
	virtual String as_text_key_label() const;
	virtual String as_text_location() const;
	String to_string() override;

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
						  float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	InputEventKind get_event_kind() const override { return InputEventKind::KEY; }

	// A key event for a key value with modifier bits, as bindings are written.
	static Ref<InputEventKey> create_reference(Key p_keycode_with_modifier_masks);

	InputEventKey();
};

class InputEventMouse : public InputEventWithModifiers {
	ZVCLASS(InputEventMouse, InputEventWithModifiers);

	int64_t button_mask = 0;
	Vector2 position;
	Vector2 global_position;

protected:
	static void _bind_methods();
	// Copies what every transformed mouse event carries over.
	void copy_mouse_base_to(InputEventMouse *r_event, const Transform2D &p_xform, const Vector2 &p_local_ofs) const;

public:
	// A set of MouseButtonMask bits.
	void set_button_mask(int64_t p_mask);
	int64_t get_button_mask() const { return button_mask; }
	// In pixels of whoever receives the event.
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	// In pixels of the window; transforms leave it alone.
	void set_global_position(const Vector2 &p_pos) { global_position = p_pos; }
	Vector2 get_global_position() const { return global_position; }

	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE; }

	InputEventMouse();
};

class InputEventMouseButton : public InputEventMouse {
	ZVCLASS(InputEventMouseButton, InputEventMouse);

	float factor = 1.0f;
	MouseButton button_index = MOUSE_BUTTON_NONE;
	bool double_click = false;

protected:
	static void _bind_methods();

public:
	// Wheel steps a wheel event stands for; may be a fraction.
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }
	void set_button_index(MouseButton p_index);
	MouseButton get_button_index() const { return button_index; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	void set_canceled(bool p_canceled) { canceled = p_canceled; }
	void set_double_click(bool p_double_click) { double_click = p_double_click; }
	bool is_double_click() const { return double_click; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
						  float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_BUTTON; }
};

class InputEventMouseMotion : public InputEventMouse {
	ZVCLASS(InputEventMouseMotion, InputEventMouse);

	Vector2 tilt;
	float pressure = 0.0f;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	bool pen_inverted = false;

protected:
	static void _bind_methods();

public:
	void set_tilt(const Vector2 &p_tilt) { tilt = p_tilt; }
	Vector2 get_tilt() const { return tilt; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pen_inverted(bool p_inverted) { pen_inverted = p_inverted; }
	bool get_pen_inverted() const { return pen_inverted; }
	// Movement since the previous motion, in pixels of the receiver.
	void set_relative(const Vector2 &p_relative) { relative = p_relative; }
	Vector2 get_relative() const { return relative; }
	// The same movement in screen pixels; transforms leave it alone.
	void set_screen_relative(const Vector2 &p_relative) { screen_relative = p_relative; }
	Vector2 get_screen_relative() const { return screen_relative; }
	// Pixels per second of the receiver.
	void set_velocity(const Vector2 &p_velocity) { velocity = p_velocity; }
	Vector2 get_velocity() const { return velocity; }
	void set_screen_velocity(const Vector2 &p_velocity) { screen_velocity = p_velocity; }
	Vector2 get_screen_velocity() const { return screen_velocity; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string() override;
	bool accumulate(const Ref<InputEvent> &p_event) override;
	InputEventKind get_event_kind() const override { return InputEventKind::MOUSE_MOTION; }
};

class InputEventJoypadMotion : public InputEvent {
	ZVCLASS(InputEventJoypadMotion, InputEvent);

	JoyAxis axis = JOY_AXIS_LEFT_X;
	float axis_value = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_axis(JoyAxis p_axis);
	JoyAxis get_axis() const { return axis; }
	// From -1 to 1; pressed follows whether its magnitude is at least 0.5.
	void set_axis_value(float p_value);
	float get_axis_value() const { return axis_value; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
						  float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOY_MOTION; }

	// A binding for an axis direction on any joypad.
	static Ref<InputEventJoypadMotion> create_any_device(JoyAxis p_axis, float p_value);
};

class InputEventJoypadButton : public InputEvent {
	ZVCLASS(InputEventJoypadButton, InputEvent);

	JoyButton button_index = JOY_BUTTON_A;
	float pressure = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_button_index(JoyButton p_index);
	JoyButton get_button_index() const { return button_index; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
						  float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::JOY_BUTTON; }

	// A binding for a button on any joypad.
	static Ref<InputEventJoypadButton> create_any_device(JoyButton p_button);
};

class InputEventScreenTouch : public InputEventFromWindow {
	ZVCLASS(InputEventScreenTouch, InputEventFromWindow);

	int32_t index = 0;
	Vector2 position;
	bool double_tap = false;

protected:
	static void _bind_methods();

public:
	// The touch point (finger) number.
	void set_index(int32_t p_index) { index = p_index; }
	int32_t get_index() const { return index; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	void set_canceled(bool p_canceled) { canceled = p_canceled; }
	void set_double_tap(bool p_double_tap) { double_tap = p_double_tap; }
	bool is_double_tap() const { return double_tap; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_TOUCH; }
};

class InputEventScreenDrag : public InputEventFromWindow {
	ZVCLASS(InputEventScreenDrag, InputEventFromWindow);

	int32_t index = 0;
	Vector2 position;
	Vector2 relative;
	Vector2 screen_relative;
	Vector2 velocity;
	Vector2 screen_velocity;
	Vector2 tilt;
	float pressure = 0.0f;
	bool pen_inverted = false;

protected:
	static void _bind_methods();

public:
	void set_index(int32_t p_index) { index = p_index; }
	int32_t get_index() const { return index; }
	void set_tilt(const Vector2 &p_tilt) { tilt = p_tilt; }
	Vector2 get_tilt() const { return tilt; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pen_inverted(bool p_inverted) { pen_inverted = p_inverted; }
	bool get_pen_inverted() const { return pen_inverted; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_relative(const Vector2 &p_relative) { relative = p_relative; }
	Vector2 get_relative() const { return relative; }
	void set_screen_relative(const Vector2 &p_relative) { screen_relative = p_relative; }
	Vector2 get_screen_relative() const { return screen_relative; }
	void set_velocity(const Vector2 &p_velocity) { velocity = p_velocity; }
	Vector2 get_velocity() const { return velocity; }
	void set_screen_velocity(const Vector2 &p_velocity) { screen_velocity = p_velocity; }
	Vector2 get_screen_velocity() const { return screen_velocity; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string() override;
	bool accumulate(const Ref<InputEvent> &p_event) override;
	InputEventKind get_event_kind() const override { return InputEventKind::SCREEN_DRAG; }
};

class InputEventAction : public InputEvent {
	ZVCLASS(InputEventAction, InputEvent);

	StringName action;
	float strength = 1.0f;
	int32_t event_index = -1;

protected:
	static void _bind_methods();

public:
	void set_action(const StringName &p_action) { action = p_action; }
	StringName get_action() const { return action; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	// Kept within [0, 1].
	void set_strength(float p_strength);
	float get_strength() const { return strength; }
	// Which bound event (0 to 31) this stands for; -1 for none in particular.
	void set_event_index(int32_t p_index) { event_index = p_index; }
	int32_t get_event_index() const { return event_index; }

	bool match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed,
						  float *r_strength, float *r_raw_strength) const override;
	bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	bool is_action_type() const override { return true; }
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::ACTION; }
	virtual bool is_action(const StringName &p_action) const { return action == p_action; }
};

class InputEventGesture : public InputEventWithModifiers {
	ZVCLASS(InputEventGesture, InputEventWithModifiers);

	Vector2 position;

protected:
	static void _bind_methods();
	// Copies what every transformed gesture carries over.
	void copy_gesture_base_to(InputEventGesture *r_event, const Transform2D &p_xform, const Vector2 &p_local_ofs) const;

public:
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
};

class InputEventMagnifyGesture : public InputEventGesture {
	ZVCLASS(InputEventMagnifyGesture, InputEventGesture);

	float factor = 1.0f;

protected:
	static void _bind_methods();

public:
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::MAGNIFY_GESTURE; }
};

class InputEventPanGesture : public InputEventGesture {
	ZVCLASS(InputEventPanGesture, InputEventGesture);

	Vector2 delta;

protected:
	static void _bind_methods();

public:
	void set_delta(const Vector2 &p_delta) { delta = p_delta; }
	Vector2 get_delta() const { return delta; }

	Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::PAN_GESTURE; }
};

class InputEventMIDI : public InputEvent {
	ZVCLASS(InputEventMIDI, InputEvent);

	int32_t channel = 0;
	MIDIMessage message = MIDI_MESSAGE_NONE;
	int32_t pitch = 0;
	int32_t velocity = 0;
	int32_t instrument = 0;
	int32_t pressure = 0;
	int32_t controller_number = 0;
	int32_t controller_value = 0;

protected:
	static void _bind_methods();

public:
	void set_channel(int32_t p_channel) { channel = p_channel; }
	int32_t get_channel() const { return channel; }
	void set_message(MIDIMessage p_message) { message = p_message; }
	MIDIMessage get_message() const { return message; }
	// The note number, or the 14-bit value of a pitch bend.
	void set_pitch(int32_t p_pitch) { pitch = p_pitch; }
	int32_t get_pitch() const { return pitch; }
	void set_velocity(int32_t p_velocity) { velocity = p_velocity; }
	int32_t get_velocity() const { return velocity; }
	void set_instrument(int32_t p_instrument) { instrument = p_instrument; }
	int32_t get_instrument() const { return instrument; }
	void set_pressure(int32_t p_pressure) { pressure = p_pressure; }
	int32_t get_pressure() const { return pressure; }
	void set_controller_number(int32_t p_number) { controller_number = p_number; }
	int32_t get_controller_number() const { return controller_number; }
	void set_controller_value(int32_t p_value) { controller_value = p_value; }
	int32_t get_controller_value() const { return controller_value; }

	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::MIDI; }
};

class InputEventShortcut : public InputEvent {
	ZVCLASS(InputEventShortcut, InputEvent);

	Ref<Shortcut> shortcut;

protected:
	static void _bind_methods();

public:
	void set_shortcut(const Ref<Shortcut> &p_shortcut);
	Ref<Shortcut> get_shortcut();

	String as_text() const override;
	String to_string() override;
	InputEventKind get_event_kind() const override { return InputEventKind::SHORTCUT; }

	InputEventShortcut();
	~InputEventShortcut() override;
};

VARIANT_ENUM_CAST(Key)
VARIANT_ENUM_CAST(KeyLocation)
VARIANT_ENUM_CAST(MouseButton)
VARIANT_ENUM_CAST(JoyButton)
VARIANT_ENUM_CAST(JoyAxis)
VARIANT_ENUM_CAST(MIDIMessage)
