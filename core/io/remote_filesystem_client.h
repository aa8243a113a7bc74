#pragma once

// RemoteFilesystemClient: mirrors a project's files from a file server into a
// local cache folder over one TCP connection. The client tells the server which
// files it has (with the server's times); the server answers with the files that
// are new, changed or removed, then the contents of the new and changed ones.
//
// One client lives inside the OS object, which runs a synchronisation through
// `OS::sync_remote_filesystem` and clears the client's state after it. Start-up
// never names a file server in this runtime, so nothing runs it by itself.
//
// The server is outside input: a path that is absolute, names a drive or climbs
// out of the files folder ends the synchronisation, and every length is checked
// against the bytes that actually arrive. The password travels in the clear as
// the protocol has it, so it is limited to what the protocol's 32-byte field can
// carry exactly; it is never printed or stored. A synchronisation blocks the
// calling thread; only one may run at a time.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class StreamPeerTCP;
template <typename T>
class Ref;

class RemoteFilesystemClient {
public:
	static constexpr uint32_t PROTOCOL_VERSION = 1;
	static constexpr int PASSWORD_LENGTH = 32;
	static constexpr const char *CACHE_FILE_NAME = "remote_filesystem.cache";
	static constexpr const char *FILES_FOLDER = "remote_filesystem_files";
	// Longest path accepted from the server, in UTF-8 bytes.
	static constexpr uint32_t MAX_PATH_BYTES = 32768;

	// One mirrored file: its path as the server names it, the server's time
	// for it, and the local file's time right after it was written.
	struct FileCache {
		String path;
		uint64_t server_modified_time = 0;
		uint64_t modified_time = 0;
	};

	// Whether p_path, as a server names it, stays inside the files folder.
	static bool is_safe_path(const String &p_path);

protected:
	// The folder of the synchronised copy; set by a synchronisation.
	String cache_path;
	// Folders already created during the current synchronisation.
	HashSet<String> created_directories;

	virtual bool _has_cache_path() const { return !cache_path.is_empty(); }
	virtual Vector<FileCache> _read_cache_file();
	virtual Error _store_file(const String &p_path, const Vector<uint8_t> &p_file, uint64_t &r_modified_time);
	virtual Error _delete_file(const String &p_path);
	virtual Error _store_cache_file(const Vector<FileCache> &p_cache);
	virtual Error _synchronize_with_server(const String &p_host, int p_port, const String &p_password,
										   String &r_cache_path);
	virtual void _set_result_path(String &r_cache_path) const;

private:
	struct ServerEntry {
		String path;
		uint64_t server_modified_time = 0;
	};

	Error _connect(const String &p_host, int p_port, Ref<StreamPeerTCP> &r_tcp_client);
	void _send_header(const Ref<StreamPeerTCP> &p_tcp_client, const String &p_password);
	Error _send_file_list(const Ref<StreamPeerTCP> &p_tcp_client, const Vector<FileCache> &p_cache);
	Error _read_file_list(const Ref<StreamPeerTCP> &p_tcp_client, Vector<ServerEntry> &r_entries);
	Error _read_contents(const Ref<StreamPeerTCP> &p_tcp_client, Vector<uint8_t> &r_buffer);
	void _receive_files(const Ref<StreamPeerTCP> &p_tcp_client, const Vector<ServerEntry> &p_entries,
						Vector<FileCache> &r_new_cache);
	String _local_path(const String &p_path) const;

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
