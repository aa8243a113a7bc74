// Crypto throughput against mbedTLS called directly, in one process.
// TLS: a loopback TCP connection with a TLS peer on each end (StreamPeerTLS
// over StreamPeerTCP) against two mbedTLS sessions over plain non-blocking
// sockets with the same key, certificate and library defaults; each iteration
// moves 1 MiB in 16 KiB pieces, written on one end and read whole on the
// other, on one thread. AES: 64 KiB of CBC encryption through AESContext
// against mbedtls_aes_crypt_cbc.

#include "bench_ratio.h"
#include "bench_tcp_pair.h"

#include "core/crypto/aes_context.h"
#include "core/io/stream_peer_tls.h"
#include "drivers/unix/ip_unix.h"
#include "drivers/unix/net_socket_unix.h"
#include "modules/mbedtls/crypto_mbedtls.h"
#include "modules/mbedtls/register_types.h"
#include "tests/support/test_os.h"

#include <mbedtls/aes.h>
#include <mbedtls/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace {

constexpr int PIECE = 16 * 1024;
constexpr int PIECES = 64;
constexpr int AES_BYTES = 64 * 1024;

Ref<CryptoKey> key;
Ref<X509Certificate> certificate;

struct EngineTLS {
	bench::TcpPair tcp;
	Ref<StreamPeerTLS> client;
	Ref<StreamPeerTLS> served;
};

EngineTLS *engine_tls = nullptr;

// The engine's crypto draws its entropy from the OS layer: the host's.
class EntropyOS : public TestOS {
public:
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override {
		std::random_device source;
		for (int i = 0; i < p_bytes; i++) {
			r_buffer[i] = uint8_t(source());
		}
		return OK;
	}
};

EntropyOS *entropy_os = nullptr;

void connect_engine_tls() {
	engine_tls = new EngineTLS;
	engine_tls->tcp.connect();
	engine_tls->client = Ref<StreamPeerTLS>(StreamPeerTLS::create());
	engine_tls->served = Ref<StreamPeerTLS>(StreamPeerTLS::create());
	engine_tls->served->accept_stream(engine_tls->tcp.accepted, TLSOptions::server(key, certificate));
	engine_tls->client->connect_to_stream(engine_tls->tcp.client, "localhost", TLSOptions::client(certificate));
	while (engine_tls->client->get_status() == StreamPeerTLS::STATUS_HANDSHAKING) {
		engine_tls->client->poll();
		engine_tls->served->poll();
	}
}

void tls_engine(benchmark::State &p_state) {
	std::vector<uint8_t> piece(PIECE, 0x5A);
	std::vector<uint8_t> received(PIECE);
	for (auto _ : p_state) {
		for (int i = 0; i < PIECES; i++) {
			engine_tls->client->put_data(piece.data(), PIECE);
			engine_tls->served->get_data(received.data(), PIECE);
		}
		benchmark::DoNotOptimize(received.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * PIECE * PIECES);
}

// One end of the reference: a session over a non-blocking socket.
struct DirectEnd {
	int fd = -1;
	mbedtls_ssl_config conf;
	mbedtls_ssl_context ssl;
	MbedTLSRandom random;
};

DirectEnd direct[2];

int direct_send(void *p_ctx, const unsigned char *p_buf, size_t p_len) {
	const ssize_t sent = send(*static_cast<int *>(p_ctx), p_buf, p_len, 0);
	if (sent < 0) {
		return errno == EAGAIN ? MBEDTLS_ERR_SSL_WANT_WRITE : MBEDTLS_ERR_SSL_INTERNAL_ERROR;
	}
	return int(sent);
}

int direct_recv(void *p_ctx, unsigned char *p_buf, size_t p_len) {
	const ssize_t received = recv(*static_cast<int *>(p_ctx), p_buf, p_len, 0);
	if (received < 0) {
		return errno == EAGAIN ? MBEDTLS_ERR_SSL_WANT_READ : MBEDTLS_ERR_SSL_INTERNAL_ERROR;
	}
	return int(received);
}

void setup_direct_end(DirectEnd &r_end, int p_endpoint) {
	r_end.random.init();
	r_end.random.seed();
	mbedtls_ssl_config_init(&r_end.conf);
	mbedtls_ssl_init(&r_end.ssl);
	mbedtls_ssl_config_defaults(&r_end.conf, p_endpoint, MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT);
	mbedtls_ssl_conf_rng(&r_end.conf, mbedtls_ctr_drbg_random, &r_end.random.ctr_drbg);
	mbedtls_x509_crt *chain = Object::cast_to<X509CertificateMbedTLS>(certificate.ptr())->get_chain();
	if (p_endpoint == MBEDTLS_SSL_IS_SERVER) {
		mbedtls_ssl_conf_own_cert(&r_end.conf, chain, Object::cast_to<CryptoKeyMbedTLS>(key.ptr())->get_context());
	} else {
		mbedtls_ssl_conf_authmode(&r_end.conf, MBEDTLS_SSL_VERIFY_REQUIRED);
		mbedtls_ssl_conf_ca_chain(&r_end.conf, chain, nullptr);
	}
	mbedtls_ssl_setup(&r_end.ssl, &r_end.conf);
	if (p_endpoint == MBEDTLS_SSL_IS_CLIENT) {
		mbedtls_ssl_set_hostname(&r_end.ssl, "localhost");
	}
	fcntl(r_end.fd, F_SETFL, fcntl(r_end.fd, F_GETFL) | O_NONBLOCK);
	mbedtls_ssl_set_bio(&r_end.ssl, &r_end.fd, direct_send, direct_recv, nullptr);
}

void connect_direct_tls() {
	const int listener = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address));
	listen(listener, 1);
	socklen_t length = sizeof(address);
	getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
	direct[0].fd = socket(AF_INET, SOCK_STREAM, 0);
	connect(direct[0].fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
	direct[1].fd = accept(listener, nullptr, nullptr);
	close(listener);
	setup_direct_end(direct[0], MBEDTLS_SSL_IS_CLIENT);
	setup_direct_end(direct[1], MBEDTLS_SSL_IS_SERVER);
	int client = MBEDTLS_ERR_SSL_WANT_READ;
	int server = MBEDTLS_ERR_SSL_WANT_READ;
	while (client != 0 || server != 0) {
		if (client != 0) {
			client = mbedtls_ssl_handshake(&direct[0].ssl);
		}
		if (server != 0) {
			server = mbedtls_ssl_handshake(&direct[1].ssl);
		}
	}
}

void tls_direct(benchmark::State &p_state) {
	std::vector<uint8_t> piece(PIECE, 0x5A);
	std::vector<uint8_t> received(PIECE);
	for (auto _ : p_state) {
		for (int i = 0; i < PIECES; i++) {
			for (int sent = 0; sent < PIECE;) {
				const int ret = mbedtls_ssl_write(&direct[0].ssl, piece.data() + sent, size_t(PIECE - sent));
				sent += ret > 0 ? ret : 0;
			}
			for (int got = 0; got < PIECE;) {
				const int ret = mbedtls_ssl_read(&direct[1].ssl, received.data() + got, size_t(PIECE - got));
				got += ret > 0 ? ret : 0;
			}
		}
		benchmark::DoNotOptimize(received.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * PIECE * PIECES);
}

void close_direct_tls() {
	for (DirectEnd &end : direct) {
		mbedtls_ssl_free(&end.ssl);
		mbedtls_ssl_config_free(&end.conf);
		end.random.free();
		close(end.fd);
	}
}

const uint8_t AES_KEY[32] = {1,	 2,	 3,	 4,	 5,	 6,	 7,	 8,	 9,	 10, 11, 12, 13, 14, 15, 16,
							 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void aes_engine(benchmark::State &p_state) {
	Ref<AESContext> aes;
	aes.instantiate();
	Vector<uint8_t> key_bytes;
	key_bytes.resize(32);
	memcpy(key_bytes.ptrw(), AES_KEY, 32);
	Vector<uint8_t> iv;
	iv.resize(16);
	memset(iv.ptrw(), 7, 16);
	aes->start(AESContext::MODE_CBC_ENCRYPT, key_bytes, iv);
	Vector<uint8_t> data;
	data.resize(AES_BYTES);
	memset(data.ptrw(), 0x33, AES_BYTES);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(aes->update(data));
	}
	aes->finish();
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * AES_BYTES);
}

void aes_direct(benchmark::State &p_state) {
	mbedtls_aes_context aes;
	mbedtls_aes_init(&aes);
	mbedtls_aes_setkey_enc(&aes, AES_KEY, 256);
	unsigned char iv[16];
	memset(iv, 7, 16);
	std::vector<uint8_t> data(AES_BYTES, 0x33);
	for (auto _ : p_state) {
		std::vector<uint8_t> out(AES_BYTES);
		mbedtls_aes_crypt_cbc(&aes, MBEDTLS_AES_ENCRYPT, AES_BYTES, iv, data.data(), out.data());
		benchmark::DoNotOptimize(out.data());
	}
	mbedtls_aes_free(&aes);
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * AES_BYTES);
}

// Releases the connections, key and certificate with the fixtures, before the
// core types go.
struct Teardown {
	~Teardown() {
		close_direct_tls();
		delete engine_tls;
		key.unref();
		certificate.unref();
		uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
		memdelete(entropy_os);
	}
};

void register_all() {
	NetSocketUnix::make_default();
	IPUnix::make_default();
	bench::use_core_types();
	entropy_os = memnew(EntropyOS);
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	Ref<Crypto> crypto = Crypto::create();
	key = crypto->generate_rsa(2048);
	certificate = crypto->generate_self_signed_certificate(key, "CN=localhost", "20140101000000", "20340101000000");
	connect_engine_tls();
	connect_direct_tls();
	bench::fixtures.push_back(std::make_shared<Teardown>());
	bench::add_benchmark({"tls_loopback", bench::ENGINE, "1MiB"}, tls_engine);
	bench::add_benchmark({"tls_loopback", "mbedtls", "1MiB"}, tls_direct);
	bench::add_benchmark({"aes_cbc_256", bench::ENGINE, "64KiB"}, aes_engine);
	bench::add_benchmark({"aes_cbc_256", "mbedtls", "64KiB"}, aes_direct);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
