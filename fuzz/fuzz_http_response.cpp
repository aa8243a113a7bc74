// An HTTP response from a server: the client reads the status line, headers
// and body (by length, chunked or until close) from arbitrary bytes arriving
// in arbitrary pieces. It must end in a defined state and never hand out more
// body bytes than arrived.

#include "fuzz/fuzz_setup.h"

#include "core/io/http_client_tcp.h"

#include <algorithm>
#include <cstring>

namespace fuzz_http_response_local {

// A connected stream whose reads come from the fuzz input, `step` bytes at a time.
class FuzzStream : public StreamPeer {
public:
	const uint8_t *data = nullptr;
	int size = 0;
	int position = 0;
	int step = 1;

	Error put_data(const uint8_t *, int) override { return OK; }
	Error put_partial_data(const uint8_t *, int p_bytes, int &r_sent) override {
		r_sent = p_bytes;
		return OK;
	}
	Error get_data(uint8_t *p_buffer, int p_bytes) override {
		int received = 0;
		return get_partial_data(p_buffer, p_bytes, received);
	}
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override {
		r_received = std::min({p_bytes, step, size - position});
		memcpy(p_buffer, data + position, size_t(r_received));
		position += r_received;
		return r_received == 0 && p_bytes > 0 ? ERR_FILE_EOF : OK;
	}
	int get_available_bytes() const override { return size - position; }
};

} // namespace fuzz_http_response_local

using namespace fuzz_http_response_local;

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size < 1) {
		return 0;
	}
	Ref<FuzzStream> stream;
	stream.instantiate();
	stream->data = p_data + 1;
	stream->size = int(p_size - 1);
	stream->step = 1 + (p_data[0] & 0x3F);
	Ref<HTTPClientTCP> client;
	client.instantiate();
	client->set_blocking_mode(p_data[0] & 0x40);
	client->set_body_size_limit(p_data[0] & 0x80 ? 4096 : -1);
	client->set_connection(stream);
	const HTTPClient::Method method = p_data[0] & 0x80 ? HTTPClient::METHOD_HEAD : HTTPClient::METHOD_GET;
	FUZZ_CHECK(client->request(method, "/", Vector<String>(), nullptr, 0) == OK);
	for (int i = 0; i <= stream->size && client->get_status() == HTTPClient::STATUS_REQUESTING; i++) {
		client->poll();
	}
	int64_t body = 0;
	for (int i = 0; i <= stream->size && client->get_status() == HTTPClient::STATUS_BODY; i++) {
		body += client->read_response_body_chunk().size();
	}
	FUZZ_CHECK(body <= stream->size);
	const HTTPClient::Status status = client->get_status();
	FUZZ_CHECK(status == HTTPClient::STATUS_CONNECTED || status == HTTPClient::STATUS_BODY ||
			   status == HTTPClient::STATUS_REQUESTING || status == HTTPClient::STATUS_DISCONNECTED ||
			   status == HTTPClient::STATUS_CONNECTION_ERROR);
	return 0;
}
