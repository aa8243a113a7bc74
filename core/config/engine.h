#pragma once

// Engine-wide settings and counters that are neither platform services nor
// project settings: physics tick rate and step limit, frame-rate cap, time scale,
// frame counters, the build's version information and the registry of named
// singletons through which scripts and extensions find the engine's servers.
//
// One instance exists between start-up and clean-up. Settings are written on the
// main thread (start-up and scripts) and counters by the main loop; other threads
// read them without locking. The registry is filled during start-up and only read
// afterwards.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

#include <cstdint>

class Array;
class Dictionary;
class Object;

class Engine {
public:
	// A registered singleton; the registry never owns the object.
	struct Singleton {
		StringName name;
		Object *ptr = nullptr;
		StringName class_name;
		bool user_created = false;
		bool editor_only = false;

		Singleton(const StringName &p_name = StringName(), Object *p_ptr = nullptr,
				  const StringName &p_class_name = StringName());
	};

private:
	static Engine *singleton;

	uint64_t frames_drawn = 0;
	uint32_t frame_delay = 0;
	int ips = 60;
	int effective_ips = 60;
	double physics_jitter_fix = 0.5;
	double fps = 1.0;
	int max_fps = 0;
	int audio_output_latency = 0;
	double effective_time_scale = 1.0;
	double time_scale = 1.0;
	double physics_speed_factor = 1.0;
	uint64_t physics_frames = 0;
	int max_physics_steps_per_frame = 8;
	int effective_max_physics_steps_per_frame = 8;
	double physics_interpolation_fraction = 0.0;
	uint64_t process_frames = 0;
	uint64_t frame_ticks = 0;
	double process_step = 0.0;
	bool in_physics = false;
	// Frames drawn in a row whose data the renderer had synchronised.
	bool frame_server_synced = false;
	uint64_t server_syncs = 0;

	List<Singleton> singletons;
	HashMap<StringName, Object *> singleton_ptrs;

	bool embedded_in_editor = false;
	bool print_header_enabled = true;
	String write_movie_path;

	// Recomputes the values scaled by the physics speed factor.
	void update_effective_values();

public:
	// Null before the Engine is created and after it is destroyed.
	static Engine *get_singleton();

	virtual void set_physics_ticks_per_second(int p_ips);
	virtual int get_physics_ticks_per_second() const;
	virtual int get_effective_physics_ticks_per_second() const;
	virtual void set_max_physics_steps_per_frame(int p_max_physics_steps);
	virtual int get_max_physics_steps_per_frame() const;
	virtual int get_effective_max_physics_steps_per_frame() const;
	// 0 means no cap; negative values are stored as 0.
	virtual void set_max_fps(int p_fps);
	virtual int get_max_fps() const;
	// Milliseconds, at least 1.
	virtual void set_audio_output_latency(int p_msec);
	virtual int get_audio_output_latency() const;
	virtual double get_frames_per_second() const;

	void set_time_scale(double p_scale);
	double get_time_scale() const { return time_scale; }
	double get_effective_time_scale() const { return effective_time_scale; }
	// Not below 0.
	void set_physics_jitter_fix(double p_threshold);
	double get_physics_jitter_fix() const { return physics_jitter_fix; }
	// Milliseconds the OS waits between frames, on top of the frame-rate cap.
	void set_frame_delay(uint32_t p_msec) { frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return frame_delay; }

	uint64_t get_frames_drawn() const { return frames_drawn; }
	uint64_t get_physics_frames() const { return physics_frames; }
	uint64_t get_process_frames() const { return process_frames; }
	double get_physics_interpolation_fraction() const { return physics_interpolation_fraction; }
	uint64_t get_frame_ticks() const { return frame_ticks; }
	double get_process_step() const { return process_step; }
	bool is_in_physics_frame() const { return in_physics; }

	// The frame loop's bookkeeping; main thread only.
	void set_frame_ticks(uint64_t p_ticks) { frame_ticks = p_ticks; }
	void set_process_step(double p_step) { process_step = p_step; }
	void set_physics_interpolation_fraction(double p_fraction) { physics_interpolation_fraction = p_fraction; }
	void set_in_physics_frame(bool p_in_physics) { in_physics = p_in_physics; }
	void increment_physics_frames() { physics_frames++; }
	void increment_process_frames() { process_frames++; }
	void set_frames_per_second(double p_fps) { fps = p_fps; }
	// Counts a drawn frame and whether it followed a renderer synchronisation.
	void count_drawn_frame() {
		server_syncs = frame_server_synced ? server_syncs + 1 : 0;
		frames_drawn++;
		frame_server_synced = false;
	}

	// "major", "minor", "patch", "hex", "status", "build", "hash", "timestamp" and "string".
	Dictionary get_version_info() const;
	// "major.minor[.patch]-status (build)"; the patch is left out when it is 0.
	static String make_version_string(int p_major, int p_minor, int p_patch, const String &p_status,
									  const String &p_build);

	// Refused, with a report, when the name is already registered.
	void add_singleton(const Singleton &p_singleton);
	// Null, with a report, when the name is not registered.
	Object *get_singleton_object(const StringName &p_name) const;
	bool has_singleton(const StringName &p_name) const;
	// Whether a record of that name was registered by a script; the engine's own never are.
	bool is_singleton_user_created(const StringName &p_name) const;
	// Drops the first record of that name; the object is not freed.
	void remove_singleton(const StringName &p_name);
	// Appends every record in registration order.
	void get_singletons(List<Singleton> *p_singletons) const;

	// Prints the start-up line unless the project turned headers off.
	void print_header(const String &p_string) const;
	void set_print_header(bool p_enabled) { print_header_enabled = p_enabled; }
	bool is_printing_header() const { return print_header_enabled; }
	String get_write_movie_path() const { return write_movie_path; }
	void set_write_movie_path(const String &p_path) { write_movie_path = p_path; }
	void set_embedded_in_editor(bool p_enabled) { embedded_in_editor = p_enabled; }
	bool is_embedded_in_editor() const { return embedded_in_editor; }

	// The UTF-8 texts of a null-terminated list (or of the first p_count entries) as
	// an Array of Strings, for the information methods of the script-facing class.
	static Array strings_to_array(const char *const *p_strings);
	static Array strings_to_array(const char *const *p_strings, int p_count);

	Engine();
	virtual ~Engine();
	Engine(const Engine &) = delete;
	Engine &operator=(const Engine &) = delete;
};
