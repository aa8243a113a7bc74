#pragma once

// PacketPeerDTLS: one DTLS connection over a connected UDP peer, as a client
// (connect_to_peer) or as a server-side connection handed out by a DTLSServer.
// The class does nothing itself: a DTLS back end installs the creation hook
// and the availability flag at start-up and clears them at shut-down; without
// one, create() gives null silently. One thread at a time.

#include "core/io/packet_peer.h"

class PacketPeerUDP;
class TLSOptions;

class PacketPeerDTLS : public PacketPeer {
	ZVCLASS(PacketPeerDTLS, PacketPeer);

	static PacketPeerDTLS *(*create_hook)(bool p_notify_postinitialize);
	static bool available;

protected:
	static void _bind_methods();

public:
	enum Status {
		STATUS_DISCONNECTED,
		STATUS_HANDSHAKING,
		STATUS_CONNECTED,
		STATUS_ERROR,
		STATUS_ERROR_HOSTNAME_MISMATCH,
	};

	// Advances the handshake and reads arrived datagrams; call it regularly.
	virtual void poll() = 0;
	// p_base must already be connected to the server. Null options: the back
	// end's default client options.
	virtual Error connect_to_peer(Ref<PacketPeerUDP> p_base, const String &p_hostname, Ref<TLSOptions> p_options) = 0;
	virtual void disconnect_from_peer() = 0;
	virtual Status get_status() const = 0;

	static PacketPeerDTLS *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static bool is_available() { return available; }
	// Installs (or, with null, removes) the back end.
	static void set_create_hook(PacketPeerDTLS *(*p_hook)(bool)) {
		create_hook = p_hook;
		available = p_hook != nullptr;
	}
};

VARIANT_ENUM_CAST(PacketPeerDTLS::Status);
