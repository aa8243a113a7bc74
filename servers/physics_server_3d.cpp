#include "servers/physics_server_3d.h"

PhysicsServer3D *PhysicsServer3D::singleton = nullptr;
PhysicsServer3DManager *PhysicsServer3DManager::singleton = nullptr;

PhysicsServer3D::PhysicsServer3D() {
	singleton = this;
}

PhysicsServer3D::~PhysicsServer3D() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

PhysicsServer3DManager::PhysicsServer3DManager() {
	singleton = this;
}

PhysicsServer3DManager::~PhysicsServer3DManager() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
