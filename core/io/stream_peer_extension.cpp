#include "core/io/stream_peer_extension.h"

#include "core/object/script_virtual_dispatch.h"

namespace stream_peer_extension_local {

struct ConstBytes {
	static constexpr const char *NAME = "const uint8_t";
};
struct Bytes {
	static constexpr const char *NAME = "uint8_t";
};
struct Count {
	static constexpr const char *NAME = "int32_t";
};

} // namespace stream_peer_extension_local

using StreamPeerConstBytes = ScriptVirtualPointer<stream_peer_extension_local::ConstBytes>;
using StreamPeerBytes = ScriptVirtualPointer<stream_peer_extension_local::Bytes>;
using StreamPeerCount = ScriptVirtualPointer<stream_peer_extension_local::Count>;

SVX_DEFINE_CALL(StreamPeerExtension, put_data, NC, OPT, Error, FAILED, StreamPeerConstBytes, int, StreamPeerCount)
SVX_DEFINE_CALL(StreamPeerExtension, put_partial_data, NC, OPT, Error, FAILED, StreamPeerConstBytes, int,
				StreamPeerCount)
SVX_DEFINE_CALL(StreamPeerExtension, get_data, NC, OPT, Error, FAILED, StreamPeerBytes, int, StreamPeerCount)
SVX_DEFINE_CALL(StreamPeerExtension, get_partial_data, NC, OPT, Error, FAILED, StreamPeerBytes, int, StreamPeerCount)
SVX_DEFINE_CALL(StreamPeerExtension, get_available_bytes, C, REQ, int, 0)

Error StreamPeerExtension::put_data(const uint8_t *p_data, int p_bytes) {
	Error result = FAILED;
	int sent = 0;
	if (!_zvvirtual__put_data_call(&result, p_data, p_bytes, &sent)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_put_data is unimplemented!");
		return FAILED;
	}
	return result;
}

Error StreamPeerExtension::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	Error result = FAILED;
	if (!_zvvirtual__put_partial_data_call(&result, p_data, p_bytes, &r_sent)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_put_partial_data is unimplemented!");
		return FAILED;
	}
	return result;
}

Error StreamPeerExtension::get_data(uint8_t *p_buffer, int p_bytes) {
	Error result = FAILED;
	int received = 0;
	if (!_zvvirtual__get_data_call(&result, p_buffer, p_bytes, &received)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_get_data is unimplemented!");
		return FAILED;
	}
	return result;
}

Error StreamPeerExtension::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	Error result = FAILED;
	if (!_zvvirtual__get_partial_data_call(&result, p_buffer, p_bytes, &r_received)) {
		WARN_PRINT_ONCE("StreamPeerExtension::_get_partial_data is unimplemented!");
		return FAILED;
	}
	return result;
}

int StreamPeerExtension::get_available_bytes() const {
	int result = 0;
	_zvvirtual__get_available_bytes_call(&result);
	return result;
}
