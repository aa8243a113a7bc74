#pragma once

// DTLSServer: set up once with server TLS options, it wraps the UDP peer of
// each incoming client in a server-side PacketPeerDTLS. The class does nothing
// itself: a DTLS back end installs the creation hook and the availability flag
// at start-up and clears them at shut-down; without one, create() gives null
// silently. One thread at a time (the server and its connections together).

#include "core/io/packet_peer_dtls.h"

class DTLSServer : public RefCounted {
	ZVCLASS(DTLSServer, RefCounted);

	static DTLSServer *(*create_hook)(bool p_notify_postinitialize);
	static bool available;

protected:
	static void _bind_methods();

public:
	virtual Error setup(Ref<TLSOptions> p_options) = 0;
	// Forgets the server's state; setup may then be called again.
	virtual void stop() = 0;
	// A new server-side connection over p_peer, already handshaking or failed.
	virtual Ref<PacketPeerDTLS> take_connection(Ref<PacketPeerUDP> p_peer) = 0;

	static DTLSServer *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static bool is_available() { return available; }
	// Installs (or, with null, removes) the back end.
	static void set_create_hook(DTLSServer *(*p_hook)(bool)) {
		create_hook = p_hook;
		available = p_hook != nullptr;
	}
};
