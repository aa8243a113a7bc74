#pragma once

// RemoteFilesystemClient: mirrors a project's files from a file server into a
// local cache folder. One client lives inside the OS object, which runs a
// synchronisation through `OS::sync_remote_filesystem` and clears the client's
// state after it. Start-up never names a file server in this runtime.
//
// The transfer itself needs the network streams, which this build does not
// have yet: until then a synchronisation answers ERR_UNAVAILABLE and writes
// nothing. The password is never printed or stored.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_set.h"

class RemoteFilesystemClient {
protected:
	// The folder of the synchronised copy; set by a synchronisation.
	String cache_path;
	// Folders already created during the current synchronisation.
	HashSet<String> created_directories;

	virtual bool _has_cache_path() const { return !cache_path.is_empty(); }
	virtual Error _synchronize_with_server(const String &p_host, int p_port, const String &p_password,
										   String &r_cache_path);

public:
	Error synchronize_with_server(const String &p_host, int p_port, const String &p_password, String &r_cache_path) {
		return _synchronize_with_server(p_host, p_port, p_password, r_cache_path);
	}
	bool has_cache_path() const { return _has_cache_path(); }
	uint32_t get_created_directory_count() const { return created_directories.size(); }
	// Forgets the cache folder and the folders created, ready for another server.
	void clear_state();

	virtual ~RemoteFilesystemClient() = default;
};
