#include "core/io/remote_filesystem_client.h"

Error RemoteFilesystemClient::_synchronize_with_server(const String &, int, const String &, String &) {
	return ERR_UNAVAILABLE;
}

void RemoteFilesystemClient::clear_state() {
	created_directories.clear();
	cache_path = String();
}
