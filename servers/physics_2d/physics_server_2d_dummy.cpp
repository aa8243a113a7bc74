#include "servers/physics_2d/physics_server_2d_dummy.h"

#include "core/os/memory.h"

PhysicsServer2D *PhysicsServer2DDummy::create_func() {
	return memnew(PhysicsServer2DDummy);
}
