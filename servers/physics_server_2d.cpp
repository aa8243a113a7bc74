#include "servers/physics_server_2d.h"

PhysicsServer2D *PhysicsServer2D::singleton = nullptr;
PhysicsServer2DManager *PhysicsServer2DManager::singleton = nullptr;

PhysicsServer2D::PhysicsServer2D() {
	singleton = this;
}

PhysicsServer2D::~PhysicsServer2D() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

PhysicsServer2DManager::PhysicsServer2DManager() {
	singleton = this;
}

PhysicsServer2DManager::~PhysicsServer2DManager() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
