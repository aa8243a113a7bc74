#include "core/io/dtls_server.h"

#include "core/crypto/crypto.h"
#include "core/io/packet_peer_udp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

DTLSServer *(*DTLSServer::create_hook)(bool) = nullptr;
bool DTLSServer::available = false;

DTLSServer *DTLSServer::create(bool p_notify_postinitialize) {
	return create_hook ? create_hook(p_notify_postinitialize) : nullptr;
}

void DTLSServer::_bind_methods() {
	ClassDB::bind_method("setup", &DTLSServer::setup);
	ClassDB::bind_method("take_connection", &DTLSServer::take_connection);
}
