#include "core/config/engine.h"

#include "core/error/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/version.h"

Engine *Engine::singleton = nullptr;

Engine::Singleton::Singleton(const StringName &p_name, Object *p_ptr, const StringName &p_class_name)
	: name(p_name), ptr(p_ptr), class_name(p_class_name) {}

Engine *Engine::get_singleton() {
	return singleton;
}

void Engine::update_effective_values() {
	effective_time_scale = time_scale * physics_speed_factor;
	effective_ips = MAX(1, double_to_int32(double(ips) * physics_speed_factor));
	effective_max_physics_steps_per_frame = MAX(
			max_physics_steps_per_frame, double_to_int32(double(max_physics_steps_per_frame) * physics_speed_factor));
}

void Engine::set_physics_ticks_per_second(int p_ips) {
	ERR_FAIL_COND_MSG(p_ips <= 0, "Engine iterations per second must be greater than 0.");
	ips = p_ips;
	update_effective_values();
}

int Engine::get_physics_ticks_per_second() const {
	return ips;
}

int Engine::get_effective_physics_ticks_per_second() const {
	return effective_ips;
}

void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	ERR_FAIL_COND_MSG(p_max_physics_steps <= 0, "Maximum number of physics steps per frame must be greater than 0.");
	max_physics_steps_per_frame = p_max_physics_steps;
	update_effective_values();
}

int Engine::get_max_physics_steps_per_frame() const {
	return max_physics_steps_per_frame;
}

int Engine::get_effective_max_physics_steps_per_frame() const {
	return effective_max_physics_steps_per_frame;
}

void Engine::set_max_fps(int p_fps) {
	max_fps = MAX(0, p_fps);
}

int Engine::get_max_fps() const {
	return max_fps;
}

void Engine::set_audio_output_latency(int p_msec) {
	audio_output_latency = MAX(1, p_msec);
}

int Engine::get_audio_output_latency() const {
	return audio_output_latency;
}

double Engine::get_frames_per_second() const {
	return fps;
}

void Engine::set_time_scale(double p_scale) {
	time_scale = p_scale;
	update_effective_values();
}

void Engine::set_physics_jitter_fix(double p_threshold) {
	physics_jitter_fix = MAX(0.0, p_threshold);
}

Dictionary Engine::get_version_info() const {
	Dictionary info;
	info["major"] = VERSION_MAJOR;
	info["minor"] = VERSION_MINOR;
	info["patch"] = VERSION_PATCH;
	info["hex"] = VERSION_HEX;
	info["status"] = String(VERSION_STATUS);
	info["build"] = String(VERSION_BUILD);
	info["hash"] = String(VERSION_HASH);
	info["timestamp"] = VERSION_TIMESTAMP;
	info["string"] = make_version_string(info["major"], info["minor"], info["patch"], info["status"], VERSION_BUILD);
	return info;
}

String Engine::make_version_string(int p_major, int p_minor, int p_patch, const String &p_status,
								   const String &p_build) {
	String text = itos(p_major) + "." + itos(p_minor);
	if (p_patch != 0) {
		text += "." + itos(p_patch);
	}
	return text + "-" + p_status + " (" + p_build + ")";
}

void Engine::add_singleton(const Singleton &p_singleton) {
	ERR_FAIL_COND_MSG(singleton_ptrs.has(p_singleton.name),
					  vformat("Can't register singleton '%s' because it already exists.", p_singleton.name));
	singletons.push_back(p_singleton);
	singleton_ptrs[p_singleton.name] = p_singleton.ptr;
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	Object *const *E = singleton_ptrs.getptr(p_name);
	ERR_FAIL_COND_V_MSG(!E, nullptr, vformat("Failed to retrieve non-existent singleton '%s'.", p_name));
	return *E;
}

bool Engine::has_singleton(const StringName &p_name) const {
	return singleton_ptrs.has(p_name);
}

bool Engine::is_singleton_user_created(const StringName &p_name) const {
	for (const Singleton &record : singletons) {
		if (record.name == p_name && record.user_created) {
			return true;
		}
	}
	return false;
}

void Engine::remove_singleton(const StringName &p_name) {
	for (List<Singleton>::Element *E = singletons.front(); E; E = E->next()) {
		if (E->get().name == p_name) {
			singletons.erase(E);
			singleton_ptrs.erase(p_name);
			return;
		}
	}
}

void Engine::get_singletons(List<Singleton> *p_singletons) const {
	for (const Singleton &record : singletons) {
		p_singletons->push_back(record);
	}
}

void Engine::print_header(const String &p_string) const {
	if (print_header_enabled) {
		print_line(p_string);
	}
}

Array Engine::strings_to_array(const char *const *p_strings) {
	Array array;
	for (; *p_strings; p_strings++) {
		array.push_back(String::from_utf8(*p_strings));
	}
	return array;
}

Array Engine::strings_to_array(const char *const *p_strings, int p_count) {
	Array array;
	for (int i = 0; i < p_count; i++) {
		array.push_back(String::from_utf8(p_strings[i]));
	}
	return array;
}

Engine::Engine() {
	singleton = this;
}

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
