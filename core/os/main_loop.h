#pragma once

// MainLoop: what the run loop drives frame by frame. The run loop calls
// initialize once, then per frame the physics steps (before_physics_step,
// physics_process, after_physics_step) and process, then finalize once. A true
// result from physics_process or process asks the run loop to quit. Derived
// classes (the scene tree) override all six and call these versions from
// theirs. Main thread only.
//
// The overridable script and extension methods (_initialize, _physics_process,
// _process, _finalize) are answered once scripts and extensions exist; until
// then nothing overrides them and the operations do nothing or answer false.

#include "core/object/object.h"

class MainLoop : public Object {
	ZVCLASS(MainLoop, Object);

protected:
	static void _bind_methods();

public:
	enum {
		NOTIFICATION_OS_MEMORY_WARNING = 2009,
		NOTIFICATION_TRANSLATION_CHANGED = 2010,
		NOTIFICATION_WM_ABOUT = 2011,
		NOTIFICATION_CRASH = 2012,
		NOTIFICATION_OS_IME_UPDATE = 2013,
		NOTIFICATION_APPLICATION_RESUMED = 2014,
		NOTIFICATION_APPLICATION_PAUSED = 2015,
		NOTIFICATION_APPLICATION_FOCUS_IN = 2016,
		NOTIFICATION_APPLICATION_FOCUS_OUT = 2017,
		NOTIFICATION_TEXT_SERVER_CHANGED = 2018,
		NOTIFICATION_APPLICATION_PIP_MODE_ENTERED = 2019,
		NOTIFICATION_APPLICATION_PIP_MODE_EXITED = 2020,
	};

	virtual void initialize() {}
	virtual void before_physics_step() {}
	// p_time is the physics step in seconds.
	virtual bool physics_process(double) { return false; }
	virtual void after_physics_step() {}
	// p_time is the frame step in seconds.
	virtual bool process(double) { return false; }
	virtual void finalize() {}
};
