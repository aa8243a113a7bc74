#include "core/io/stream_peer_tls.h"

#include "core/crypto/crypto.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

StreamPeerTLS *(*StreamPeerTLS::create_hook)(bool) = nullptr;

StreamPeerTLS *StreamPeerTLS::create(bool p_notify_postinitialize) {
	return create_hook ? create_hook(p_notify_postinitialize) : nullptr;
}

void StreamPeerTLS::_bind_methods() {
	ClassDB::bind_method("poll", &StreamPeerTLS::poll);
	ClassDB::bind_method("accept_stream", &StreamPeerTLS::accept_stream);
	ClassDB::bind_method("connect_to_stream", &StreamPeerTLS::connect_to_stream, Variant());
	ClassDB::bind_method("get_status", &StreamPeerTLS::get_status);
	ClassDB::bind_method("get_stream", &StreamPeerTLS::get_stream);
	ClassDB::bind_method("disconnect_from_stream", &StreamPeerTLS::disconnect_from_stream);

	BIND_ENUM_CONSTANT(STATUS_DISCONNECTED);
	BIND_ENUM_CONSTANT(STATUS_HANDSHAKING);
	BIND_ENUM_CONSTANT(STATUS_CONNECTED);
	BIND_ENUM_CONSTANT(STATUS_ERROR);
	BIND_ENUM_CONSTANT(STATUS_ERROR_HOSTNAME_MISMATCH);
}
