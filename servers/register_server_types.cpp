#include "servers/register_server_types.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "servers/debugger/servers_debugger.h"
#include "servers/movie_writer/movie_writer.h"
#include "servers/physics_2d/physics_server_2d_dummy.h"
#include "servers/physics_3d/physics_server_3d_dummy.h"
#include "servers/rendering_server.h"

namespace register_server_types_local {

// Feature tags only the renderer can judge; false until a rendering server exists.
bool server_feature_check(const String &p_feature) {
	const RenderingServer *rs = RenderingServer::get_singleton();
	return rs != nullptr && rs->has_os_feature(p_feature);
}

} // namespace register_server_types_local

void register_server_types() {
	OS::get_singleton()->set_has_server_feature_callback(register_server_types_local::server_feature_check);
	ClassDB::register_class<MovieWriter>();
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
