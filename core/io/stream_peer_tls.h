#pragma once

// StreamPeerTLS: a TLS connection carried over another stream peer. The
// interface holds no state and does no cryptography: a TLS back end installs
// a creation hook at start-up and removes it at shut-down. Without one, create()
// gives null and is_available() is false. A TLS stream holds its stream
// underneath until disconnect_from_stream, but does not poll it: callers poll
// the TCP peer as well. One thread at a time.

#include "core/io/stream_peer.h"

class TLSOptions;

class StreamPeerTLS : public StreamPeer {
	ZVCLASS(StreamPeerTLS, StreamPeer);

protected:
	static StreamPeerTLS *(*create_hook)(bool p_notify_postinitialize);
	static void _bind_methods();

public:
	enum Status {
		STATUS_DISCONNECTED,
		STATUS_HANDSHAKING,
		STATUS_CONNECTED,
		STATUS_ERROR,
		STATUS_ERROR_HOSTNAME_MISMATCH,
	};

	virtual void poll() = 0;
	virtual Error accept_stream(Ref<StreamPeer> p_base, Ref<TLSOptions> p_options) = 0;
	// Null options mean the back end's default client options.
	virtual Error connect_to_stream(Ref<StreamPeer> p_base, const String &p_common_name, Ref<TLSOptions> p_options) = 0;
	virtual Status get_status() const = 0;
	virtual Ref<StreamPeer> get_stream() const = 0;
	virtual void disconnect_from_stream() = 0;

	// The back end's new object, or null without a back end.
	static StreamPeerTLS *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static bool is_available() { return create_hook != nullptr; }
	static void set_create_hook(StreamPeerTLS *(*p_hook)(bool)) { create_hook = p_hook; }
};

VARIANT_ENUM_CAST(StreamPeerTLS::Status);
