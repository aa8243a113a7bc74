// The Windows OS layer over the host layer against the POSIX calls beneath it:
// sequential file reads in 64 KiB pieces through FileAccessWindows against
// read(2), small typed reads against fread, and starting and waiting for a
// program through OS_Windows::execute against posix_spawn and waitpid, and UDP
// round trips on loopback through the Windows socket layer against raw POSIX
// sockets.

#include "benchmarks/bench_ratio.h"

#include "core/io/net_socket.h"
#include "drivers/windows/file_access_windows.h"
#include "platform/windows/os_windows.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr size_t FILE_SIZE = 64 << 20;
constexpr size_t CHUNK = 64 << 10;
constexpr int SMALL_READS = 1 << 20;

std::string make_file() {
	std::string path = "/tmp/zorva-bench-os-windows.bin";
	FILE *f = fopen(path.c_str(), "wb");
	std::vector<char> block(CHUNK, 'z');
	for (size_t written = 0; written < FILE_SIZE; written += CHUNK) {
		fwrite(block.data(), 1, CHUNK, f);
	}
	fclose(f);
	return path;
}

void read_engine(benchmark::State &p_state, const std::string &p_path) {
	std::vector<uint8_t> buffer(CHUNK);
	String path = String::from_utf8(p_path.c_str());
	for (auto _ : p_state) {
		FileAccessWindows file;
		file.open_internal(path, FileAccess::READ);
		uint64_t total = 0;
		while (uint64_t got = file.get_buffer(buffer.data(), CHUNK)) {
			total += got;
		}
		benchmark::DoNotOptimize(total);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations() * FILE_SIZE));
}

void read_posix(benchmark::State &p_state, const std::string &p_path) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : p_state) {
		int fd = open(p_path.c_str(), O_RDONLY | O_CLOEXEC);
		uint64_t total = 0;
		ssize_t got;
		while ((got = read(fd, buffer.data(), CHUNK)) > 0) {
			total += uint64_t(got);
		}
		close(fd);
		benchmark::DoNotOptimize(total);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations() * FILE_SIZE));
}

void small_engine(benchmark::State &p_state, const std::string &p_path) {
	FileAccessWindows file;
	file.open_internal(String::from_utf8(p_path.c_str()), FileAccess::READ);
	uint32_t value = 0;
	for (auto _ : p_state) {
		file.seek(0);
		for (int i = 0; i < SMALL_READS; i++) {
			file.get_buffer(reinterpret_cast<uint8_t *>(&value), 4);
		}
		benchmark::DoNotOptimize(value);
	}
}

void small_fread(benchmark::State &p_state, const std::string &p_path) {
	FILE *f = fopen(p_path.c_str(), "rb");
	uint32_t value = 0;
	for (auto _ : p_state) {
		fseek(f, 0, SEEK_SET);
		for (int i = 0; i < SMALL_READS; i++) {
			benchmark::DoNotOptimize(fread(&value, 1, 4, f));
		}
		benchmark::DoNotOptimize(value);
	}
	fclose(f);
}

void spawn_engine(benchmark::State &p_state) {
	int exit_code = 0;
	for (auto _ : p_state) {
		OS::get_singleton()->execute("/bin/true", List<String>(), nullptr, &exit_code);
	}
	benchmark::DoNotOptimize(exit_code);
}

void spawn_posix(benchmark::State &p_state) {
	char program[] = "/bin/true";
	char *argv[] = {program, nullptr};
	int status = 0;
	for (auto _ : p_state) {
		pid_t pid;
		posix_spawn(&pid, program, nullptr, nullptr, argv, environ);
		waitpid(pid, &status, 0);
	}
	benchmark::DoNotOptimize(status);
}

constexpr int DATAGRAM = 32;

Ref<NetSocket> engine_udp_socket(uint16_t &r_port) {
	Ref<NetSocket> socket = NetSocket::create();
	IP::Type type = IP::TYPE_IPV4;
	socket->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, type);
	socket->bind(SocketAddress(IPAddress("127.0.0.1"), 0));
	SocketAddress address;
	socket->get_socket_address(&address);
	r_port = address.port;
	return socket;
}

void udp_engine(benchmark::State &p_state) {
	uint16_t port_a = 0, port_b = 0;
	Ref<NetSocket> a = engine_udp_socket(port_a);
	Ref<NetSocket> b = engine_udp_socket(port_b);
	const IPAddress loopback("127.0.0.1");
	uint8_t buffer[DATAGRAM] = {};
	int count = 0;
	IPAddress from;
	uint16_t from_port = 0;
	for (auto _ : p_state) {
		a->sendto(buffer, DATAGRAM, count, loopback, port_b);
		b->recvfrom(buffer, DATAGRAM, count, from, from_port);
		b->sendto(buffer, DATAGRAM, count, loopback, port_a);
		a->recvfrom(buffer, DATAGRAM, count, from, from_port);
	}
	benchmark::DoNotOptimize(count);
}

int posix_udp_socket(sockaddr_in &r_address) {
	int fd = socket(AF_INET, SOCK_DGRAM, 0);
	r_address = {};
	r_address.sin_family = AF_INET;
	r_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr *>(&r_address), sizeof(r_address));
	socklen_t length = sizeof(r_address);
	getsockname(fd, reinterpret_cast<sockaddr *>(&r_address), &length);
	return fd;
}

void udp_posix(benchmark::State &p_state) {
	sockaddr_in address_a, address_b;
	int a = posix_udp_socket(address_a);
	int b = posix_udp_socket(address_b);
	char buffer[DATAGRAM] = {};
	ssize_t count = 0;
	for (auto _ : p_state) {
		sendto(a, buffer, DATAGRAM, 0, reinterpret_cast<sockaddr *>(&address_b), sizeof(address_b));
		count = recvfrom(b, buffer, DATAGRAM, 0, nullptr, nullptr);
		sendto(b, buffer, DATAGRAM, 0, reinterpret_cast<sockaddr *>(&address_a), sizeof(address_a));
		count = recvfrom(a, buffer, DATAGRAM, 0, nullptr, nullptr);
	}
	benchmark::DoNotOptimize(count);
	close(a);
	close(b);
}

void register_all() {
	// Sockets are engine objects: their classes need the core types.
	bench::use_core_types();
	const std::string &path = bench::keep(make_file());
	bench::add_benchmark({"FileAccess read 64KiB", "engine", "64MiB"}, read_engine, std::cref(path));
	bench::add_benchmark({"FileAccess read 64KiB", "read", "64MiB"}, read_posix, std::cref(path));
	bench::add_benchmark({"FileAccess read 4B", "engine", "1Mi"}, small_engine, std::cref(path));
	bench::add_benchmark({"FileAccess read 4B", "fread", "1Mi"}, small_fread, std::cref(path));
	bench::add_benchmark({"spawn and wait", "engine", "true"}, spawn_engine);
	bench::add_benchmark({"spawn and wait", "posix_spawn", "true"}, spawn_posix);
	bench::add_benchmark({"UDP round trip", "engine", "32B"}, udp_engine);
	bench::add_benchmark({"UDP round trip", "posix", "32B"}, udp_posix);
}

} // namespace

int main(int argc, char **argv) {
	OS_Windows os;
	os.initialize();
	int result = bench::run(argc, argv, register_all);
	remove("/tmp/zorva-bench-os-windows.bin");
	os.finalize_core();
	return result;
}
