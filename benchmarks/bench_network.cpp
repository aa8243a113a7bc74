// TCP loopback throughput: bytes written and read back through a connected
// pair of StreamPeerTCP peers against the same through plain blocking
// send/recv sockets. Each iteration moves 1 MiB in 64 KiB pieces, each piece
// written on one end and read whole on the other, on one thread.

#include "bench_ratio.h"
#include "bench_tcp_pair.h"

#include "core/register_core_types.h"
#include "drivers/unix/ip_unix.h"
#include "drivers/unix/net_socket_unix.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int PIECE = 64 * 1024;
constexpr int PIECES = 16;

bench::TcpPair *engine_pair = nullptr;

void tcp_engine(benchmark::State &p_state) {
	std::vector<uint8_t> piece(PIECE, 0x5A);
	std::vector<uint8_t> received(PIECE);
	for (auto _ : p_state) {
		for (int i = 0; i < PIECES; i++) {
			engine_pair->client->put_data(piece.data(), PIECE);
			engine_pair->accepted->get_data(received.data(), PIECE);
		}
		benchmark::DoNotOptimize(received.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * PIECE * PIECES);
}

int plain_sockets[2] = {-1, -1};

void connect_plain_pair() {
	const int listener = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address));
	listen(listener, 1);
	socklen_t length = sizeof(address);
	getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
	plain_sockets[0] = socket(AF_INET, SOCK_STREAM, 0);
	connect(plain_sockets[0], reinterpret_cast<sockaddr *>(&address), sizeof(address));
	plain_sockets[1] = accept(listener, nullptr, nullptr);
	close(listener);
}

void tcp_plain(benchmark::State &p_state) {
	std::vector<uint8_t> piece(PIECE, 0x5A);
	std::vector<uint8_t> received(PIECE);
	for (auto _ : p_state) {
		for (int i = 0; i < PIECES; i++) {
			for (ssize_t sent = 0; sent < PIECE;) {
				sent += send(plain_sockets[0], piece.data() + sent, size_t(PIECE - sent), 0);
			}
			for (ssize_t got = 0; got < PIECE;) {
				got += recv(plain_sockets[1], received.data() + got, size_t(PIECE - got), 0);
			}
		}
		benchmark::DoNotOptimize(received.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * PIECE * PIECES);
}

void register_all() {
	NetSocketUnix::make_default();
	IPUnix::make_default();
	bench::use_core_types();
	// Held by the fixtures, so the peers go before the core types do.
	const auto pair = std::make_shared<bench::TcpPair>();
	pair->connect();
	bench::fixtures.push_back(pair);
	engine_pair = pair.get();
	connect_plain_pair();
	bench::add_benchmark({"tcp_loopback", bench::ENGINE, "1MiB"}, tcp_engine);
	bench::add_benchmark({"tcp_loopback", "send_recv", "1MiB"}, tcp_plain);
}

} // namespace

int main(int argc, char **argv) {
	const int result = bench::run(argc, argv, register_all);
	close(plain_sockets[0]);
	close(plain_sockets[1]);
	return result;
}
