// The client's exchange with the file server: the request (header, password,
// tags and the list of cached files) and the answer (the changed entries, then
// the contents of each one that was not removed).

#include "core/io/remote_filesystem_client.h"

#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/ip.h"
#include "core/io/stream_peer_tcp.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

namespace remote_filesystem_client_protocol_local {

// Contents arrive in pieces of this size, so that the buffer grows only with
// bytes the server really sent, whatever size it announced.
constexpr int CONTENTS_CHUNK = 64 * 1024;
// The largest file the client accepts; the protocol's sizes are 32-bit wide in practice.
constexpr uint64_t MAX_FILE_SIZE = 0x7FFFFFFF;
// The platform and its two preferred texture formats.
constexpr uint32_t TAG_COUNT = 3;

// A path longer than the client accepts reads as empty, an invalid name.
String read_path(const Ref<StreamPeerTCP> &p_tcp_client) {
	const uint32_t length = p_tcp_client->get_u32();
	if (length > RemoteFilesystemClient::MAX_PATH_BYTES) {
		return String();
	}
	return p_tcp_client->get_utf8_string(int(length));
}

} // namespace remote_filesystem_client_protocol_local

using namespace remote_filesystem_client_protocol_local;

Error RemoteFilesystemClient::_connect(const String &p_host, int p_port, Ref<StreamPeerTCP> &r_tcp_client) {
	IPAddress ip;
	if (p_host.is_valid_ip_address()) {
		ip = IPAddress(p_host);
	} else if (IP::get_singleton()) {
		ip = IP::get_singleton()->resolve_hostname(p_host);
	}
	ERR_FAIL_COND_V_MSG(!ip.is_valid(), ERR_INVALID_PARAMETER,
						vformat("Unable to resolve remote filesystem server hostname: '%s'.", p_host));
	print_verbose(vformat("Remote Filesystem: Connecting to host %s, port %d.", String(ip), p_port));
	r_tcp_client.instantiate();
	const Error err = r_tcp_client->connect_to_host(ip, p_port);
	ERR_FAIL_COND_V_MSG(
			err != OK, err,
			vformat("Unable to open connection to remote file server (%s, port %d) failed.", p_host, p_port));
	// The peer gives up by itself once its connect time-out has passed.
	while (r_tcp_client->get_status() == StreamPeerTCP::STATUS_CONNECTING) {
		r_tcp_client->poll();
		OS::get_singleton()->delay_usec(100);
	}
	if (r_tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
		ERR_FAIL_V_MSG(ERR_CANT_CONNECT,
					   vformat("Connection to remote file server (%s, port %d) failed.", p_host, p_port));
	}
	return OK;
}

// The password field holds the first 32 characters, each as the low 8 bits of
// its code point, padded with zero bytes.
void RemoteFilesystemClient::_send_header(const Ref<StreamPeerTCP> &p_tcp_client, const String &p_password) {
	print_verbose("Remote Filesystem: Connection OK.");
	print_verbose("Remote Filesystem: Sending header");
	for (const char *c = "ZRFS"; *c; c++) {
		p_tcp_client->put_u8(uint8_t(*c));
	}
	p_tcp_client->put_u32(PROTOCOL_VERSION);

	print_verbose("Remote Filesystem: Sending password");
	uint8_t password[PASSWORD_LENGTH] = {};
	for (int i = 0; i < PASSWORD_LENGTH && i < p_password.length(); i++) {
		password[i] = uint8_t(p_password[i] & 0xFF);
	}
	p_tcp_client->put_data(password, PASSWORD_LENGTH);

	// The platform, then the texture formats it prefers: S3TC and BPTC here.
	print_verbose("Remote Filesystem: Tags.");
	const String tags[TAG_COUNT] = {OS::get_singleton()->get_name().to_lower(), "bptc", "s3tc"};
	p_tcp_client->put_u32(TAG_COUNT);
	for (const String &tag : tags) {
		p_tcp_client->put_utf8_string(tag);
	}
}

Error RemoteFilesystemClient::_send_file_list(const Ref<StreamPeerTCP> &p_tcp_client,
											  const Vector<FileCache> &p_cache) {
	if (p_cache.is_empty()) {
		p_tcp_client->put_u32(0);
		return OK;
	}
	String list;
	for (const FileCache &record : p_cache) {
		list += record.path + "::" + String::num_uint64(record.server_modified_time) + "\n";
	}
	const CharString text = list.utf8();
	const int64_t text_size = text.length();
	Vector<uint8_t> compressed;
	ERR_FAIL_COND_V(compressed.resize(Compression::get_max_compressed_buffer_size(text_size)) != OK, ERR_OUT_OF_MEMORY);
	const int64_t compressed_size = Compression::compress(
			compressed.ptrw(), reinterpret_cast<const uint8_t *>(text.get_data()), text_size, Compression::MODE_ZSTD);
	ERR_FAIL_COND_V(compressed_size < 0, FAILED);
	p_tcp_client->put_u32(uint32_t(text_size));
	p_tcp_client->put_u32(uint32_t(compressed_size));
	p_tcp_client->put_data(compressed.ptr(), int(compressed_size));
	return OK;
}

Error RemoteFilesystemClient::_read_file_list(const Ref<StreamPeerTCP> &p_tcp_client, Vector<ServerEntry> &r_entries) {
	const Ref<StreamPeerTCP> &tcp_client = p_tcp_client;
	tcp_client->poll();
	ERR_FAIL_COND_V_MSG(tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED, ERR_CONNECTION_ERROR,
						"Remote filesystem server disconnected after sending header.");
	const uint32_t file_count = tcp_client->get_u32();
	ERR_FAIL_COND_V_MSG(tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED, ERR_CONNECTION_ERROR,
						"Remote filesystem server disconnected while waiting for file list");
	for (uint32_t i = 0; i < file_count; i++) {
		ServerEntry entry;
		const String file = read_path(tcp_client);
		entry.path = file;
		entry.server_modified_time = tcp_client->get_u64();
		ERR_FAIL_COND_V_MSG(file == String(), ERR_CONNECTION_ERROR,
							"Invalid file name received from remote filesystem.");
		ERR_FAIL_COND_V_MSG(!is_safe_path(file), ERR_CONNECTION_ERROR,
							vformat("Refusing a remote filesystem path outside the cache: '%s'.", file));
		ERR_FAIL_COND_V_MSG(tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED, ERR_CONNECTION_ERROR,
							"Remote filesystem server disconnected while waiting for file info.");
		r_entries.push_back(entry);
	}
	return OK;
}

// Reads one file's size and contents into r_buffer.
Error RemoteFilesystemClient::_read_contents(const Ref<StreamPeerTCP> &p_tcp_client, Vector<uint8_t> &r_buffer) {
	const uint64_t size = p_tcp_client->get_u64();
	if (p_tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
		return ERR_CONNECTION_ERROR;
	}
	if (size > MAX_FILE_SIZE) {
		return ERR_OUT_OF_MEMORY;
	}
	r_buffer.clear();
	int64_t received = 0;
	while (received < int64_t(size)) {
		const int chunk = int(MIN(int64_t(size) - received, int64_t(CONTENTS_CHUNK)));
		if (r_buffer.resize(received + chunk) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
		const Error err = p_tcp_client->get_data(r_buffer.ptrw() + received, chunk);
		if (err != OK) {
			return err;
		}
		received += chunk;
	}
	return OK;
}

// After a file could not be received or stored, the stream no longer lines up
// with the list: that file and every later one are deleted locally.
void RemoteFilesystemClient::_receive_files(const Ref<StreamPeerTCP> &p_tcp_client,
											const Vector<ServerEntry> &p_entries, Vector<FileCache> &r_new_cache) {
	bool disconnected = false;
	Vector<uint8_t> buffer;
	for (const ServerEntry &entry : p_entries) {
		if (entry.server_modified_time == 0 || disconnected) {
			_delete_file(entry.path);
			continue;
		}
		if (_read_contents(p_tcp_client, buffer) != OK) {
			ERR_PRINT(vformat("Error retrieving file from remote filesystem: '%s'.", entry.path));
			disconnected = true;
		}
		if (disconnected || p_tcp_client->get_status() != StreamPeerTCP::STATUS_CONNECTED) {
			disconnected = true;
			_delete_file(entry.path);
			continue;
		}
		FileCache record;
		record.path = entry.path;
		record.server_modified_time = entry.server_modified_time;
		if (_store_file(entry.path, buffer, record.modified_time) != OK) {
			disconnected = true;
			continue;
		}
		r_new_cache.push_back(record);
	}
}

Error RemoteFilesystemClient::_synchronize_with_server(const String &p_host, int p_port, const String &p_password,
													   String &r_cache_path) {
	// A cache folder that cannot be entered would leave the mirror in the
	// process's working folder.
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V_MSG(dir.is_null() || dir->change_dir(r_cache_path) != OK, ERR_FILE_BAD_PATH,
						vformat("Unable to open the remote filesystem cache directory: '%s'.", r_cache_path));
	cache_path = dir->get_current_dir();

	Ref<StreamPeerTCP> tcp_client;
	Error err = _connect(p_host, p_port, tcp_client);
	if (err != OK) {
		return err;
	}
	_send_header(tcp_client, p_password);
	print_verbose("Remote Filesystem: Sending file list");
	const Vector<FileCache> cache = _read_cache_file();
	err = _send_file_list(tcp_client, cache);
	if (err != OK) {
		return err;
	}
	Vector<ServerEntry> entries;
	err = _read_file_list(tcp_client, entries);
	if (err != OK) {
		return err;
	}
	Vector<FileCache> new_cache;
	_receive_files(tcp_client, entries, new_cache);

	print_verbose("Remote Filesystem: Updating the cache file.");
	HashSet<String> processed;
	for (const ServerEntry &entry : entries) {
		processed.insert(entry.path);
	}
	for (const FileCache &record : cache) {
		if (!processed.has(record.path)) {
			new_cache.push_back(record);
		}
	}
	err = _store_cache_file(new_cache);
	ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CANT_OPEN, "Error writing the remote filesystem file cache.");

	print_verbose("Remote Filesystem: Update success.");
	_set_result_path(r_cache_path);
	return OK;
}
