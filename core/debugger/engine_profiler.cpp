#include "core/debugger/engine_profiler.h"

#include "core/debugger/engine_debugger.h"
#include "core/object/class_db.h"
#include "core/object/script_virtual_dispatch.h"

// Frame times travel to scripts and libraries as 64-bit floats.
template <>
struct ScriptVirtualValue<double> : ScriptVirtualCopiedValue<double, Variant::FLOAT> {};

namespace engine_profiler_local {

enum VirtualSlot {
	SLOT_TOGGLE,
	SLOT_ADD_FRAME,
	SLOT_TICK,
};

const StringName &toggle_name() {
	static const StringName name("_toggle", true);
	return name;
}

const StringName &add_frame_name() {
	static const StringName name("_add_frame", true);
	return name;
}

const StringName &tick_name() {
	static const StringName name("_tick", true);
	return name;
}

} // namespace engine_profiler_local

void EngineProfiler::_bind_methods() {
	using namespace engine_profiler_local;
	const StringName cls = get_class_static();
	ClassDB::add_virtual_method(cls, script_virtual_method_info<void, bool, Array>(toggle_name(), METHOD_FLAG_VIRTUAL));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<void, Array>(add_frame_name(), METHOD_FLAG_VIRTUAL));
	ClassDB::add_virtual_method(
			cls, script_virtual_method_info<void, double, double, double, double>(tick_name(), METHOD_FLAG_VIRTUAL));
}

void EngineProfiler::toggle(bool p_enable, const Array &p_opts) {
	using namespace engine_profiler_local;
	ScriptVirtual<void, bool, Array>::call(this, toggle_name(), METHOD_FLAG_VIRTUAL, virtual_slots[SLOT_TOGGLE],
										   nullptr, p_enable, p_opts);
}

void EngineProfiler::add(const Array &p_data) {
	using namespace engine_profiler_local;
	ScriptVirtual<void, Array>::call(this, add_frame_name(), METHOD_FLAG_VIRTUAL, virtual_slots[SLOT_ADD_FRAME],
									 nullptr, p_data);
}

void EngineProfiler::tick(double p_frame_time, double p_process_time, double p_physics_time,
						  double p_physics_frame_time) {
	using namespace engine_profiler_local;
	ScriptVirtual<void, double, double, double, double>::call(this, tick_name(), METHOD_FLAG_VIRTUAL,
															  virtual_slots[SLOT_TICK], nullptr, p_frame_time,
															  p_process_time, p_physics_time, p_physics_frame_time);
}

void EngineProfiler::_toggle_profiler(void *p_user, bool p_enable, const Array &p_opts) {
	static_cast<EngineProfiler *>(p_user)->toggle(p_enable, p_opts);
}

void EngineProfiler::_add_profiler_frame(void *p_user, const Array &p_data) {
	static_cast<EngineProfiler *>(p_user)->add(p_data);
}

void EngineProfiler::_tick_profiler(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
									double p_physics_frame_time) {
	static_cast<EngineProfiler *>(p_user)->tick(p_frame_time, p_process_time, p_physics_time, p_physics_frame_time);
}

Error EngineProfiler::bind(const String &p_name) {
	ERR_FAIL_COND_V(is_bound(), ERR_ALREADY_IN_USE);
	const StringName name(p_name);
	// Refused names stay with their owner: a later unbind must not remove them.
	ERR_FAIL_COND_V_MSG(EngineDebugger::has_profiler(name), ERR_ALREADY_IN_USE,
						vformat("Profiler already registered: '%s'.", p_name));
	EngineDebugger::register_profiler(
			name, EngineDebugger::Profiler(this, _toggle_profiler, _add_profiler_frame, _tick_profiler));
	registration = p_name;
	return OK;
}

Error EngineProfiler::unbind() {
	ERR_FAIL_COND_V(!is_bound(), ERR_UNCONFIGURED);
	EngineDebugger::unregister_profiler(StringName(registration));
	registration = String();
	return OK;
}

EngineProfiler::~EngineProfiler() {
	if (is_bound()) {
		unbind();
	}
}
