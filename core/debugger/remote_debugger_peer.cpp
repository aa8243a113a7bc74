#include "core/debugger/remote_debugger_peer.h"

#include "core/config/project_settings.h"
#include "core/io/ip.h"
#include "core/io/marshalls.h"
#include "core/io/stream_peer_tcp.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

namespace remote_debugger_peer_local {

// A network cycle lasts at least this long.
constexpr uint64_t CYCLE_USEC = 6900;

} // namespace remote_debugger_peer_local

RemoteDebuggerPeer::RemoteDebuggerPeer() {
	const char *setting = "network/limits/debugger/max_queued_messages";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings && settings->has_setting(setting)) {
		max_queued_messages = int(settings->get_setting_with_override(setting));
	}
}

RemoteDebuggerPeerTCP::RemoteDebuggerPeerTCP(const Ref<StreamPeerTCP> &p_stream) : tcp_client(p_stream) {
	out_buf.resize(OUT_BUFFER_SIZE);
	in_buf.resize(IN_BUFFER_SIZE);
	connected.set();
	running.set();
	thread.start(_thread_func, this);
}

RemoteDebuggerPeerTCP::~RemoteDebuggerPeerTCP() {
	close_connection();
}

void RemoteDebuggerPeerTCP::close_connection() {
	running.clear();
	if (thread.is_started()) {
		thread.wait_to_finish();
	}
	tcp_client->disconnect_from_host();
	out_buf.clear();
	in_buf.clear();
}

bool RemoteDebuggerPeerTCP::has_pending_message() {
	MutexLock lock(mutex);
	return !in_queue.is_empty();
}

Error RemoteDebuggerPeerTCP::queue_message(const Array &p_arr) {
	MutexLock lock(mutex);
	if (out_queue.size() >= max_queued_messages) {
		return ERR_OUT_OF_MEMORY;
	}
	out_queue.push_back(p_arr);
	return OK;
}

Array RemoteDebuggerPeerTCP::get_message() {
	Incoming incoming;
	bool found = false;
	{
		MutexLock lock(mutex);
		if (!in_queue.is_empty()) {
			incoming = in_queue.front()->get();
			in_queue.pop_front();
			in_queued_bytes -= incoming.bytes;
			found = true;
		}
	}
	// Reported outside the lock: the error handlers may take the debugger's locks.
	ERR_FAIL_COND_V_MSG(!found, Array(), "No remote debugger messages in queue.");
	return incoming.message;
}

void RemoteDebuggerPeerTCP::_thread_func(void *p_ud) {
	static_cast<RemoteDebuggerPeerTCP *>(p_ud)->_network_loop();
}

void RemoteDebuggerPeerTCP::_network_loop() {
	const OS *os = OS::get_singleton();
	while (running.is_set() && is_peer_connected()) {
		const uint64_t start = os->get_ticks_usec();
		tcp_client->poll();
		if (connected.is_set()) {
			_write_out();
			_read_in();
			connected.set_to(tcp_client->get_status() == StreamPeerSocket::STATUS_CONNECTED);
		}
		if (!is_peer_connected()) {
			break;
		}
		const uint64_t elapsed = os->get_ticks_usec() - start;
		if (elapsed < remote_debugger_peer_local::CYCLE_USEC) {
			os->delay_usec(uint32_t(remote_debugger_peer_local::CYCLE_USEC - elapsed));
		}
	}
}

// Takes the oldest outgoing message; false when there is none.
bool RemoteDebuggerPeerTCP::_take_packet(Array &r_message) {
	MutexLock lock(mutex);
	if (out_queue.is_empty()) {
		return false;
	}
	r_message = out_queue.front()->get();
	out_queue.pop_front();
	return true;
}

void RemoteDebuggerPeerTCP::_write_out() {
	while (tcp_client->get_status() == StreamPeerSocket::STATUS_CONNECTED) {
		if (out_remaining <= 0) {
			Array message;
			if (!_take_packet(message)) {
				return;
			}
			int size = 0;
			Error err = encode_variant(message, nullptr, size, false);
			ERR_CONTINUE(err != OK || size > out_buf.size() - 4);
			err = encode_variant(message, out_buf.ptrw() + 4, size, false);
			ERR_CONTINUE(err != OK);
			store_le_uint32(uint32_t(size), out_buf.ptrw());
			out_remaining = size + 4;
			out_pos = 0;
		}
		int sent = 0;
		tcp_client->put_partial_data(out_buf.ptr() + out_pos, out_remaining, sent);
		if (sent <= 0) {
			return; // The socket takes no more now.
		}
		out_remaining -= sent;
		out_pos += sent;
	}
}

bool RemoteDebuggerPeerTCP::_can_read_more() {
	MutexLock lock(mutex);
	return in_queue.size() <= max_queued_messages && in_queued_bytes <= MAX_QUEUED_IN_BYTES;
}

// Reads the length of the next packet; false when reading stops for now.
bool RemoteDebuggerPeerTCP::_start_packet() {
	if (!_can_read_more() || tcp_client->get_available_bytes() < 4) {
		return false;
	}
	uint8_t header[4];
	int read = 0;
	const Error err = tcp_client->get_partial_data(header, 4, read);
	if (err != OK || read != 4) {
		_disconnect_with_error("Remote debugger: Connection lost while reading packet size.");
		return false;
	}
	const uint32_t size = load_le_uint32(header);
	if (size > uint32_t(in_buf.size())) {
		_disconnect_with_error(vformat("Remote debugger: Packet too large (%s > %s bytes). Disconnecting.",
									   String::num_uint64(size), itos(in_buf.size())));
		return false;
	}
	in_remaining = int(size);
	in_pos = 0;
	return true;
}

void RemoteDebuggerPeerTCP::_finish_packet() {
	Variant var;
	int read = 0;
	const Error err = decode_variant(var, in_buf.ptr(), in_pos, &read, false);
	ERR_FAIL_COND(read != in_pos || err != OK);
	ERR_FAIL_COND_MSG(var.get_type() != Variant::ARRAY, "Malformed packet received, not an Array.");
	MutexLock lock(mutex);
	Incoming incoming;
	incoming.message = var;
	incoming.bytes = in_pos;
	in_queue.push_back(incoming);
	in_queued_bytes += in_pos;
}

void RemoteDebuggerPeerTCP::_read_in() {
	while (tcp_client->get_status() == StreamPeerSocket::STATUS_CONNECTED && tcp_client->get_available_bytes() > 0) {
		if (in_remaining <= 0 && !_start_packet()) {
			return;
		}
		int read = 0;
		const Error err = tcp_client->get_partial_data(in_buf.ptrw() + in_pos, in_remaining, read);
		if (err != OK || read <= 0) {
			_disconnect_with_error("Remote debugger: Connection lost while reading packet payload.");
			return;
		}
		in_remaining -= read;
		in_pos += read;
		if (in_remaining == 0) {
			_finish_packet();
		}
	}
}

void RemoteDebuggerPeerTCP::_disconnect_with_error(const String &p_message) {
	ERR_PRINT(p_message);
	tcp_client->disconnect_from_host();
}

Error RemoteDebuggerPeerTCP::_try_connect(const Ref<StreamPeerTCP> &p_stream) {
	const int waits[] = {1, 10, 100, 1000, 1000, 1000};
	const bool verbose = OS::get_singleton()->is_stdout_verbose();
	for (const int wait : waits) {
		p_stream->poll();
		if (p_stream->get_status() == StreamPeerSocket::STATUS_CONNECTED) {
			if (verbose) {
				print_line("Remote Debugger: Connected!");
			}
			return OK;
		}
		OS::get_singleton()->delay_usec(uint32_t(wait) * 1000);
		if (verbose) {
			print_line("Remote Debugger: Connection failed with status: '" + itos(p_stream->get_status()) +
					   "', retrying in " + itos(wait) + " msec.");
		}
	}
	ERR_FAIL_COND_V_MSG(p_stream->get_status() != StreamPeerSocket::STATUS_CONNECTED, FAILED,
						vformat("Remote Debugger: Unable to connect. Status: %s.", itos(p_stream->get_status())));
	return OK;
}

Ref<RemoteDebuggerPeer> RemoteDebuggerPeerTCP::create_tcp(const String &p_uri) {
	ERR_FAIL_COND_V(!p_uri.begins_with("tcp://"), Ref<RemoteDebuggerPeer>());
	String debug_host = p_uri.replace("tcp://", "");
	uint16_t debug_port = DEFAULT_PORT;
	const int sep = debug_host.rfind_char(':');
	if (sep != -1) {
		debug_port = uint16_t(uint64_t(debug_host.substr(sep + 1).to_int()));
		debug_host = debug_host.substr(0, sep);
	}
	IPAddress ip(debug_host);
	if (!ip.is_valid() && IP::get_singleton()) {
		const PackedStringArray addresses = IP::get_singleton()->resolve_hostname_addresses(debug_host);
		if (!addresses.is_empty()) {
			ip = IPAddress(addresses[0]);
		}
	}
	Ref<StreamPeerTCP> stream;
	stream.instantiate();
	ERR_FAIL_COND_V_MSG(stream->connect_to_host(ip, debug_port) != OK, Ref<RemoteDebuggerPeer>(),
						vformat("Remote Debugger: Unable to connect to host '%s:%d'.", debug_host, debug_port));
	ERR_FAIL_COND_V(_try_connect(stream), Ref<RemoteDebuggerPeer>());
	return Ref<RemoteDebuggerPeer>(memnew(RemoteDebuggerPeerTCP(stream)));
}
