#include "core/io/packet_peer_dtls.h"

#include "core/crypto/crypto.h"
#include "core/io/packet_peer_udp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

PacketPeerDTLS *(*PacketPeerDTLS::create_hook)(bool) = nullptr;
bool PacketPeerDTLS::available = false;

PacketPeerDTLS *PacketPeerDTLS::create(bool p_notify_postinitialize) {
	return create_hook ? create_hook(p_notify_postinitialize) : nullptr;
}

void PacketPeerDTLS::_bind_methods() {
	ClassDB::bind_method("poll", &PacketPeerDTLS::poll);
	ClassDB::bind_method("connect_to_peer", &PacketPeerDTLS::connect_to_peer, Variant());
	ClassDB::bind_method("get_status", &PacketPeerDTLS::get_status);
	ClassDB::bind_method("disconnect_from_peer", &PacketPeerDTLS::disconnect_from_peer);

	BIND_ENUM_CONSTANT(STATUS_DISCONNECTED);
	BIND_ENUM_CONSTANT(STATUS_HANDSHAKING);
	BIND_ENUM_CONSTANT(STATUS_CONNECTED);
	BIND_ENUM_CONSTANT(STATUS_ERROR);
	BIND_ENUM_CONSTANT(STATUS_ERROR_HOSTNAME_MISMATCH);
}
