#include "core/io/packet_peer_extension.h"

#include "core/object/script_virtual_dispatch.h"

namespace packet_peer_extension_local {

struct PacketAddress {
	static constexpr const char *NAME = "const uint8_t *";
};
struct PacketBytes {
	static constexpr const char *NAME = "const uint8_t";
};
struct PacketSize {
	static constexpr const char *NAME = "int32_t";
};

} // namespace packet_peer_extension_local

using PacketPeerAddress = ScriptVirtualPointer<packet_peer_extension_local::PacketAddress>;
using PacketPeerBytes = ScriptVirtualPointer<packet_peer_extension_local::PacketBytes>;
using PacketPeerSize = ScriptVirtualPointer<packet_peer_extension_local::PacketSize>;

SVX_DEFINE_CALL(PacketPeerExtension, get_packet, NC, OPT, Error, FAILED, PacketPeerAddress, PacketPeerSize)
SVX_DEFINE_CALL(PacketPeerExtension, put_packet, NC, OPT, Error, FAILED, PacketPeerBytes, int)
SVX_DEFINE_CALL(PacketPeerExtension, get_available_packet_count, C, REQ, int, 0)
SVX_DEFINE_CALL(PacketPeerExtension, get_max_packet_size, C, REQ, int, 0)

int PacketPeerExtension::get_available_packet_count() const {
	int result = 0;
	_zvvirtual__get_available_packet_count_call(&result);
	return result;
}

Error PacketPeerExtension::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	Error result = FAILED;
	if (!_zvvirtual__get_packet_call(&result, r_buffer, &r_buffer_size)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_get_packet_native is unimplemented!");
		return FAILED;
	}
	return result;
}

Error PacketPeerExtension::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	Error result = FAILED;
	if (!_zvvirtual__put_packet_call(&result, p_buffer, p_buffer_size)) {
		WARN_PRINT_ONCE("PacketPeerExtension::_put_packet_native is unimplemented!");
		return FAILED;
	}
	return result;
}

int PacketPeerExtension::get_max_packet_size() const {
	int result = 0;
	_zvvirtual__get_max_packet_size_call(&result);
	return result;
}
