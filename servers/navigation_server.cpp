#include "servers/navigation_server.h"

#include "core/os/memory.h"

namespace navigation_server_local {

NavigationServer *server_2d = nullptr;
NavigationServer *server_3d = nullptr;

} // namespace navigation_server_local

using namespace navigation_server_local;

NavigationServer *NavigationServerManager::get_2d() {
	return server_2d;
}

NavigationServer *NavigationServerManager::get_3d() {
	return server_3d;
}

void NavigationServerManager::initialize_servers() {
	ERR_FAIL_COND(server_2d != nullptr);
	server_3d = memnew(NavigationServer);
	server_2d = memnew(NavigationServer);
}

void NavigationServerManager::finalize_servers() {
	ERR_FAIL_NULL(server_2d);
	server_2d->finish();
	memdelete(server_2d);
	server_2d = nullptr;
	ERR_FAIL_NULL(server_3d);
	server_3d->finish();
	memdelete(server_3d);
	server_3d = nullptr;
}
