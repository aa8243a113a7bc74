#include "servers/physics_3d/physics_server_3d_dummy.h"

#include "core/os/memory.h"

PhysicsServer3D *PhysicsServer3DDummy::create_func() {
	return memnew(PhysicsServer3DDummy);
}
