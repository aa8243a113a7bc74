#pragma once

// RemoteDebuggerPeer: the connection between the remote debugger and an editor.
// It carries whole messages, each one Array, in both directions.
//
// RemoteDebuggerPeerTCP moves them over TCP: each message is a 4-byte
// little-endian payload length followed by the binary encoding of the Array.
// Its own network thread does all socket work; the queues are the only state
// shared with other threads and are guarded by one mutex, never held during
// socket I/O. The peer is outside input: incoming lengths are checked against
// the buffer, values decode with objects refused, and the incoming queue is
// bounded in messages and in bytes (reading pauses at either limit).

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/list.h"
#include "core/templates/safe_refcount.h"
#include "core/variant/array.h"

class StreamPeerTCP;

class RemoteDebuggerPeer : public RefCounted {
	ZVCLASS(RemoteDebuggerPeer, RefCounted);

protected:
	// From "network/limits/debugger/max_queued_messages" when that is set.
	int max_queued_messages = 4096;

public:
	virtual bool is_peer_connected() = 0;
	virtual int get_max_message_size() const = 0;
	virtual bool has_pending_message() = 0;
	virtual Error queue_message(const Array &p_arr) = 0;
	virtual Array get_message() = 0;
	virtual void close_connection() = 0;
	virtual void poll() = 0;
	virtual bool supports_blocking() { return true; }

	RemoteDebuggerPeer();
	~RemoteDebuggerPeer() override = default;
};

class RemoteDebuggerPeerTCP : public RemoteDebuggerPeer {
	ZVCLASS(RemoteDebuggerPeerTCP, RemoteDebuggerPeer);

public:
	static constexpr int OUT_BUFFER_SIZE = 8388608;
	static constexpr int IN_BUFFER_SIZE = OUT_BUFFER_SIZE + 4;
	// Reading pauses while decoded-but-untaken payloads pass this many bytes.
	static constexpr int64_t MAX_QUEUED_IN_BYTES = 16 * 1024 * 1024;
	static constexpr uint16_t DEFAULT_PORT = 6007;

private:
	struct Incoming {
		Array message;
		int bytes = 0;
	};

	Ref<StreamPeerTCP> tcp_client;
	Mutex mutex;
	Thread thread;
	List<Incoming> in_queue;
	List<Array> out_queue;
	int64_t in_queued_bytes = 0;
	Vector<uint8_t> out_buf;
	Vector<uint8_t> in_buf;
	int out_remaining = 0;
	int out_pos = 0;
	int in_remaining = 0;
	int in_pos = 0;
	AtomicFlag connected;
	AtomicFlag running;

	static void _thread_func(void *p_ud);
	void _network_loop();
	void _write_out();
	void _read_in();
	bool _take_packet(Array &r_message);
	bool _start_packet();
	void _finish_packet();
	void _disconnect_with_error(const String &p_message);
	bool _can_read_more();

public:
	// The handler of "tcp://": a connected peer, or null after a report.
	static Ref<RemoteDebuggerPeer> create_tcp(const String &p_uri);
	static Error _try_connect(const Ref<StreamPeerTCP> &p_stream);

	bool is_peer_connected() override { return connected.is_set(); }
	int get_max_message_size() const override { return OUT_BUFFER_SIZE; }
	bool has_pending_message() override;
	// ERR_OUT_OF_MEMORY when the outgoing queue is full; never blocks.
	Error queue_message(const Array &p_arr) override;
	Array get_message() override;
	void close_connection() override;
	void poll() override {}

	// Starts the network thread on an already connected stream.
	explicit RemoteDebuggerPeerTCP(const Ref<StreamPeerTCP> &p_stream);
	~RemoteDebuggerPeerTCP() override;
};
