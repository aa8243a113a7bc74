#pragma once

// EngineProfiler: the object form of an engine-debugger profiler. Binding
// enters the object in the engine debugger's profiler registry under a name;
// the registry's callbacks then reach `toggle`, `add` and `tick`, whose base
// versions call a script's or an extension class's "_toggle", "_add_frame" and
// "_tick". Native profilers override the three operations instead.
// Main thread only. Releasing the last reference to a bound profiler unbinds it.

#include "core/object/ref_counted.h"

class EngineProfiler : public RefCounted {
	ZVCLASS(EngineProfiler, RefCounted);

	String registration;
	// One extension look-up cache per overridable method.
	mutable void *virtual_slots[3] = {};

	static void _toggle_profiler(void *p_user, bool p_enable, const Array &p_opts);
	static void _add_profiler_frame(void *p_user, const Array &p_data);
	static void _tick_profiler(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
							   double p_physics_frame_time);

protected:
	static void _bind_methods();

public:
	virtual void toggle(bool p_enable, const Array &p_opts);
	virtual void add(const Array &p_data);
	virtual void tick(double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time);

	// ERR_ALREADY_IN_USE when bound already, or when the engine debugger holds
	// the name for another profiler (then the object stays unbound).
	Error bind(const String &p_name);
	// ERR_UNCONFIGURED when not bound.
	Error unbind();
	bool is_bound() const { return !registration.is_empty(); }

	EngineProfiler() = default;
	~EngineProfiler() override;
};
