#include "servers/register_server_types.h"

#include "core/config/project_settings.h"
#include "servers/debugger/servers_debugger.h"
#include "servers/physics_2d/physics_server_2d_dummy.h"
#include "servers/physics_3d/physics_server_3d_dummy.h"

void register_server_types() {
	GLOBAL_DEF_RST(PhysicsServer3DManager::setting_property_name, "DEFAULT");
	GLOBAL_DEF_RST(PhysicsServer2DManager::setting_property_name, "DEFAULT");
	if (PhysicsServer3DManager::get_singleton()) {
		PhysicsServer3DManager::get_singleton()->register_server("Dummy", PhysicsServer3DDummy::create_func);
	}
	if (PhysicsServer2DManager::get_singleton()) {
		PhysicsServer2DManager::get_singleton()->register_server("Dummy", PhysicsServer2DDummy::create_func);
	}
	ServersDebugger::initialize();
}

void unregister_server_types() {
	ServersDebugger::deinitialize();
}
