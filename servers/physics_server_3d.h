#pragma once

// PhysicsServer3D: the 3D physics simulation behind one interface, and its
// manager, which holds the servers that can be created by name. The frame meets
// the server once per physics tick: sync, flush_queries, end_sync, step. The
// created server is the singleton until it is deleted.

#include "core/object/object.h"
#include "servers/physics_server_registry.h"

class PhysicsServer3D : public Object {
	ZVCLASS(PhysicsServer3D, Object);

	static PhysicsServer3D *singleton;

public:
	enum ProcessInfo {
		INFO_ACTIVE_OBJECTS,
		INFO_COLLISION_PAIRS,
		INFO_ISLAND_COUNT,
	};

	static PhysicsServer3D *get_singleton() { return singleton; }

	virtual void init() = 0;
	// p_step in seconds.
	virtual void step(float p_step) = 0;
	virtual void sync() = 0;
	virtual void flush_queries() = 0;
	virtual void end_sync() = 0;
	virtual void finish() = 0;
	virtual void set_active(bool p_active) = 0;
	virtual bool is_flushing_queries() const = 0;
	virtual int get_process_info(ProcessInfo p_info) = 0;

	PhysicsServer3D();
	~PhysicsServer3D() override;
};

class PhysicsServer3DManager : public Object {
	ZVCLASS(PhysicsServer3DManager, Object);

	static PhysicsServer3DManager *singleton;
	PhysicsServerRegistry<PhysicsServer3D> registry;

public:
	static constexpr const char *setting_property_name = "physics/3d/physics_engine";

	static PhysicsServer3DManager *get_singleton() { return singleton; }

	void register_server(const String &p_name, PhysicsServerRegistry<PhysicsServer3D>::CreateFunction p_create) {
		registry.register_server(p_name, p_create);
	}
	void set_default_server(const String &p_name, int p_priority = 0) {
		registry.set_default_server(p_name, p_priority);
	}
	int get_servers_count() const { return registry.get_servers_count(); }
	String get_server_name(int p_id) const { return registry.get_server_name(p_id); }
	PhysicsServer3D *new_default_server() const { return registry.new_default_server(); }
	PhysicsServer3D *new_server(const String &p_name) const { return registry.new_server(p_name); }

	PhysicsServer3DManager();
	~PhysicsServer3DManager() override;
};
