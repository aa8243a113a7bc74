#include "core/core_bind_engine.h"

#include "core/config/engine.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/dictionary.h"

namespace core_bind_engine_local {

::Engine *engine() {
	return ::Engine::get_singleton();
}

} // namespace core_bind_engine_local

namespace CoreBind {

Engine *Engine::singleton = nullptr;

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void Engine::_bind_methods() {
	::ClassDB::bind_method("set_physics_ticks_per_second", &Engine::set_physics_ticks_per_second);
	::ClassDB::bind_method("get_physics_ticks_per_second", &Engine::get_physics_ticks_per_second);
	::ClassDB::bind_method("set_max_physics_steps_per_frame", &Engine::set_max_physics_steps_per_frame);
	::ClassDB::bind_method("get_max_physics_steps_per_frame", &Engine::get_max_physics_steps_per_frame);
	::ClassDB::bind_method("set_physics_jitter_fix", &Engine::set_physics_jitter_fix);
	::ClassDB::bind_method("get_physics_jitter_fix", &Engine::get_physics_jitter_fix);
	::ClassDB::bind_method("get_physics_interpolation_fraction", &Engine::get_physics_interpolation_fraction);
	::ClassDB::bind_method("set_max_fps", &Engine::set_max_fps);
	::ClassDB::bind_method("get_max_fps", &Engine::get_max_fps);
	::ClassDB::bind_method("set_time_scale", &Engine::set_time_scale);
	::ClassDB::bind_method("get_time_scale", &Engine::get_time_scale);
	::ClassDB::bind_method("get_frames_drawn", &Engine::get_frames_drawn);
	::ClassDB::bind_method("get_frames_per_second", &Engine::get_frames_per_second);
	::ClassDB::bind_method("get_physics_frames", &Engine::get_physics_frames);
	::ClassDB::bind_method("get_process_frames", &Engine::get_process_frames);
	::ClassDB::bind_method("get_main_loop", &Engine::get_main_loop);
	::ClassDB::bind_method("get_version_info", &Engine::get_version_info);
	::ClassDB::bind_method("get_author_info", &Engine::get_author_info);
	::ClassDB::bind_method("get_copyright_info", &Engine::get_copyright_info);
	::ClassDB::bind_method("get_donor_info", &Engine::get_donor_info);
	::ClassDB::bind_method("get_license_info", &Engine::get_license_info);
	::ClassDB::bind_method("get_license_text", &Engine::get_license_text);
	::ClassDB::bind_method("get_architecture_name", &Engine::get_architecture_name);
	::ClassDB::bind_method("is_in_physics_frame", &Engine::is_in_physics_frame);
	::ClassDB::bind_method("has_singleton", &Engine::has_singleton);
	::ClassDB::bind_method("get_singleton", &Engine::get_singleton_object);
	::ClassDB::bind_method("register_singleton", &Engine::register_singleton);
	::ClassDB::bind_method("unregister_singleton", &Engine::unregister_singleton);
	::ClassDB::bind_method("get_singleton_list", &Engine::get_singleton_list);
	::ClassDB::bind_method("register_script_language", &Engine::register_script_language);
	::ClassDB::bind_method("unregister_script_language", &Engine::unregister_script_language);
	::ClassDB::bind_method("get_script_language_count", &Engine::get_script_language_count);
	::ClassDB::bind_method("get_script_language", &Engine::get_script_language);
	::ClassDB::bind_method("capture_script_backtraces", &Engine::capture_script_backtraces, false);
	::ClassDB::bind_method("is_editor_hint", &Engine::is_editor_hint);
	::ClassDB::bind_method("is_embedded_in_editor", &Engine::is_embedded_in_editor);
	::ClassDB::bind_method("get_write_movie_path", &Engine::get_write_movie_path);
	::ClassDB::bind_method("set_print_to_stdout", &Engine::set_print_to_stdout);
	::ClassDB::bind_method("is_printing_to_stdout", &Engine::is_printing_to_stdout);
	::ClassDB::bind_method("set_print_error_messages", &Engine::set_print_error_messages);
	::ClassDB::bind_method("is_printing_error_messages", &Engine::is_printing_error_messages);

	const StringName name = get_class_static();
	::ClassDB::add_property(name, PropertyInfo(Variant::BOOL, "print_error_messages"), "set_print_error_messages",
							"is_printing_error_messages");
	::ClassDB::add_property(name, PropertyInfo(Variant::BOOL, "print_to_stdout"), "set_print_to_stdout",
							"is_printing_to_stdout");
	::ClassDB::add_property(name, PropertyInfo(Variant::INT, "physics_ticks_per_second"),
							"set_physics_ticks_per_second", "get_physics_ticks_per_second");
	::ClassDB::add_property(name, PropertyInfo(Variant::INT, "max_physics_steps_per_frame"),
							"set_max_physics_steps_per_frame", "get_max_physics_steps_per_frame");
	::ClassDB::add_property(name, PropertyInfo(Variant::INT, "max_fps"), "set_max_fps", "get_max_fps");
	::ClassDB::add_property(name, PropertyInfo(Variant::FLOAT, "time_scale"), "set_time_scale", "get_time_scale");
	::ClassDB::add_property(name, PropertyInfo(Variant::FLOAT, "physics_jitter_fix"), "set_physics_jitter_fix",
							"get_physics_jitter_fix");
}

void Engine::set_physics_ticks_per_second(int p_ips) {
	core_bind_engine_local::engine()->set_physics_ticks_per_second(p_ips);
}

int Engine::get_physics_ticks_per_second() const {
	return core_bind_engine_local::engine()->get_physics_ticks_per_second();
}

void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	core_bind_engine_local::engine()->set_max_physics_steps_per_frame(p_max_physics_steps);
}

int Engine::get_max_physics_steps_per_frame() const {
	return core_bind_engine_local::engine()->get_max_physics_steps_per_frame();
}

void Engine::set_physics_jitter_fix(double p_threshold) {
	core_bind_engine_local::engine()->set_physics_jitter_fix(p_threshold);
}

double Engine::get_physics_jitter_fix() const {
	return core_bind_engine_local::engine()->get_physics_jitter_fix();
}

double Engine::get_physics_interpolation_fraction() const {
	return core_bind_engine_local::engine()->get_physics_interpolation_fraction();
}

void Engine::set_max_fps(int p_fps) {
	core_bind_engine_local::engine()->set_max_fps(p_fps);
}

int Engine::get_max_fps() const {
	return core_bind_engine_local::engine()->get_max_fps();
}

void Engine::set_time_scale(double p_scale) {
	core_bind_engine_local::engine()->set_time_scale(p_scale);
}

double Engine::get_time_scale() {
	return core_bind_engine_local::engine()->get_time_scale();
}

int Engine::get_frames_drawn() {
	return int(core_bind_engine_local::engine()->get_frames_drawn());
}

double Engine::get_frames_per_second() const {
	return core_bind_engine_local::engine()->get_frames_per_second();
}

uint64_t Engine::get_physics_frames() const {
	return core_bind_engine_local::engine()->get_physics_frames();
}

uint64_t Engine::get_process_frames() const {
	return core_bind_engine_local::engine()->get_process_frames();
}

MainLoop *Engine::get_main_loop() const {
	return ::OS::get_singleton() ? ::OS::get_singleton()->get_main_loop() : nullptr;
}

Dictionary Engine::get_version_info() const {
	return core_bind_engine_local::engine()->get_version_info();
}

String Engine::get_architecture_name() const {
	return "x86_64";
}

bool Engine::is_in_physics_frame() const {
	return core_bind_engine_local::engine()->is_in_physics_frame();
}

bool Engine::has_singleton(const StringName &p_name) const {
	return core_bind_engine_local::engine()->has_singleton(p_name);
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	return core_bind_engine_local::engine()->get_singleton_object(p_name);
}

void Engine::register_singleton(const StringName &p_name, Object *p_object) {
	ERR_FAIL_NULL_MSG(p_object, "Required object \"rp_instance\" is null.");
	ERR_FAIL_COND_MSG(has_singleton(p_name), vformat("Singleton already registered: '%s'.", String(p_name)));
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_ascii_identifier(),
					  vformat("Singleton name is not a valid identifier: '%s'.", String(p_name)));
	::Engine::Singleton record(p_name, p_object, p_name);
	record.user_created = true;
	core_bind_engine_local::engine()->add_singleton(record);
}

void Engine::unregister_singleton(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!has_singleton(p_name),
					  vformat("Attempt to remove unregistered singleton: '%s'.", String(p_name)));
	ERR_FAIL_COND_MSG(!core_bind_engine_local::engine()->is_singleton_user_created(p_name),
					  vformat("Attempt to remove non-user created singleton: '%s'.", String(p_name)));
	core_bind_engine_local::engine()->remove_singleton(p_name);
}

PackedStringArray Engine::get_singleton_list() const {
	List<::Engine::Singleton> records;
	core_bind_engine_local::engine()->get_singletons(&records);
	PackedStringArray names;
	for (const ::Engine::Singleton &record : records) {
		names.push_back(String(record.name));
	}
	return names;
}

Error Engine::register_script_language(ScriptLanguage *p_language) {
	ERR_FAIL_NULL_V_MSG(p_language, ERR_INVALID_PARAMETER, "Required object \"rp_language\" is null.");
	return ScriptServer::register_language(p_language);
}

Error Engine::unregister_script_language(const ScriptLanguage *p_language) {
	ERR_FAIL_NULL_V_MSG(p_language, ERR_INVALID_PARAMETER, "Required object \"rp_language\" is null.");
	return ScriptServer::unregister_language(p_language);
}

int Engine::get_script_language_count() {
	return ScriptServer::get_language_count();
}

ScriptLanguage *Engine::get_script_language(int p_index) const {
	return ScriptServer::get_language(p_index);
}

TypedArray<ScriptBacktrace> Engine::capture_script_backtraces(bool p_include_variables) const {
	const Vector<Ref<ScriptBacktrace>> backtraces = ScriptServer::capture_script_backtraces(p_include_variables);
	TypedArray<ScriptBacktrace> result;
	result.resize(backtraces.size());
	for (int i = 0; i < backtraces.size(); i++) {
		result.set(i, Variant(static_cast<const Object *>(backtraces[i].ptr())));
	}
	return result;
}

bool Engine::is_embedded_in_editor() const {
	return core_bind_engine_local::engine()->is_embedded_in_editor();
}

String Engine::get_write_movie_path() const {
	return core_bind_engine_local::engine()->get_write_movie_path();
}

void Engine::set_print_to_stdout(bool p_enabled) {
	print_to_stdout = p_enabled;
}

bool Engine::is_printing_to_stdout() const {
	return print_to_stdout;
}

void Engine::set_print_error_messages(bool p_enabled) {
	print_error_messages = p_enabled;
}

bool Engine::is_printing_error_messages() const {
	return print_error_messages;
}

} // namespace CoreBind
