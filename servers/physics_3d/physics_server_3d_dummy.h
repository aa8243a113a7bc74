#pragma once

// The 3D physics server that stands in when no real one can be created: it
// simulates nothing and answers every request with an empty value.

#include "servers/physics_server_3d.h"

class PhysicsServer3DDummy : public PhysicsServer3D {
	ZVCLASS(PhysicsServer3DDummy, PhysicsServer3D);

public:
	static PhysicsServer3D *create_func();

	void init() override {}
	void step(float) override {}
	void sync() override {}
	void flush_queries() override {}
	void end_sync() override {}
	void finish() override {}
	void set_active(bool) override {}
	bool is_flushing_queries() const override { return false; }
	int get_process_info(ProcessInfo) override { return 0; }
};
