// The file layer against the system and the libraries it wraps.
//
// Paired benchmarks: "engine" for ours beside "posix", "folder", "zlib" or
// "zstd" as the reference, each pair on the same data made once before the run
// in a temporary folder; the ratios are printed after the run (see
// bench_ratio.h).
//
// What each pair measures:
// - read/64MiB: one 64 MiB file read whole in 1 MiB chunks, through
//   FileAccess::get_buffer against read(2) into the same buffer size (page cache
//   warm; the goal is within 1.1x).
// - pack/10000: 10^4 small files opened and read whole from a mounted data pack
//   against the same files opened through FileAccess from a folder.
// - deflate, zstd: one 4 MiB text-like buffer compressed and decompressed
//   through Compression against zlib's compress2/uncompress and zstd's one-shot
//   calls at the same levels; compressed sizes are printed once.

#include "benchmarks/bench_ratio.h"

#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/packed_data.h"
#include "core/io/pck_packer.h"
#include "core/register_core_types.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::add_benchmark;
using bench::keep;

constexpr size_t BIG_SIZE = 64 << 20;
constexpr size_t CHUNK = 1 << 20;
constexpr int SMALL_COUNT = 10000;
constexpr size_t TEXT_SIZE = 4 << 20;

struct Fixture {
	std::string folder;
	String big_path;
	String pack_path;
	std::vector<String> small_names;
	std::vector<uint8_t> text;
};

Fixture *fixture = nullptr;
// The fixture folder, removed after the run (the fixture itself goes with the run).
std::string fixture_folder;
PackedData *packs = nullptr;

std::vector<uint8_t> make_text(size_t p_size) {
	std::vector<uint8_t> data(p_size);
	uint32_t state = 7;
	static const char words[] = "file layer pack folder engine settings value compression block stream ";
	for (size_t i = 0; i < p_size; i++) {
		state = state * 1664525 + 1013904223;
		data[i] = (state >> 28) ? uint8_t(words[(i + (state >> 20)) % (sizeof(words) - 1)]) : uint8_t(state >> 8);
	}
	return data;
}

void build_fixture() {
	fixture = &const_cast<Fixture &>(keep(Fixture()));
	char pattern[] = "/tmp/zorva-bench-io-XXXXXX";
	CRASH_COND(mkdtemp(pattern) == nullptr);
	fixture->folder = pattern;
	fixture_folder = pattern;
	const String folder = String::from_utf8(pattern);
	fixture->big_path = folder.path_join("big.bin");
	{
		Ref<FileAccess> f = FileAccess::open(fixture->big_path, FileAccess::WRITE);
		std::vector<uint8_t> block(CHUNK, 0x5A);
		for (size_t written = 0; written < BIG_SIZE; written += CHUNK) {
			f->store_buffer(block.data(), block.size());
		}
	}
	fixture->pack_path = folder.path_join("small.pck");
	Ref<PCKPacker> packer = memnew(PCKPacker);
	packer->pck_start(fixture->pack_path, 16);
	DirAccess::make_dir_recursive_absolute(folder.path_join("small"));
	for (int i = 0; i < SMALL_COUNT; i++) {
		const String name = "small/f" + itos(i) + ".txt";
		fixture->small_names.push_back(name);
		Vector<uint8_t> bytes;
		const CharString text = (name + " holds a few bytes of text").utf8();
		for (int j = 0; j < text.length(); j++) {
			bytes.push_back(uint8_t(text[j]));
		}
		packer->add_file_from_buffer(name, bytes);
		Ref<FileAccess> f = FileAccess::open(folder.path_join(name), FileAccess::WRITE);
		f->store_buffer(bytes);
	}
	packer->flush();
	fixture->text = make_text(TEXT_SIZE);
}

void read_engine(benchmark::State &p_state) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : p_state) {
		Ref<FileAccess> f = FileAccess::open(fixture->big_path, FileAccess::READ);
		uint64_t total = 0;
		for (uint64_t read = 1; read > 0;) {
			read = f->get_buffer(buffer.data(), CHUNK);
			total += read;
		}
		benchmark::DoNotOptimize(total);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(BIG_SIZE));
}

void read_posix(benchmark::State &p_state) {
	std::vector<uint8_t> buffer(CHUNK);
	for (auto _ : p_state) {
		const int fd = ::open(fixture->big_path.utf8().get_data(), O_RDONLY);
		uint64_t total = 0;
		for (ssize_t read = 1; read > 0;) {
			read = ::read(fd, buffer.data(), CHUNK);
			total += uint64_t(read > 0 ? read : 0);
		}
		::close(fd);
		benchmark::DoNotOptimize(total);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(BIG_SIZE));
}

void read_small(benchmark::State &p_state, const String &p_prefix) {
	uint8_t buffer[256];
	for (auto _ : p_state) {
		uint64_t total = 0;
		for (const String &name : fixture->small_names) {
			Ref<FileAccess> f = FileAccess::open(p_prefix.path_join(name), FileAccess::READ);
			total += f->get_buffer(buffer, sizeof(buffer));
		}
		benchmark::DoNotOptimize(total);
	}
}

void small_pack(benchmark::State &p_state) {
	read_small(p_state, "res://");
}

void small_folder(benchmark::State &p_state) {
	read_small(p_state, String::from_utf8(fixture->folder.c_str()));
}

void compress_engine(benchmark::State &p_state, Compression::Mode p_mode) {
	const std::vector<uint8_t> &text = fixture->text;
	std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(int64_t(text.size()), p_mode)));
	std::vector<uint8_t> plain(text.size());
	for (auto _ : p_state) {
		const int64_t size = Compression::compress(packed.data(), text.data(), int64_t(text.size()), p_mode);
		benchmark::DoNotOptimize(
				Compression::decompress(plain.data(), int64_t(plain.size()), packed.data(), size, p_mode));
	}
}

void deflate_zlib(benchmark::State &p_state) {
	const std::vector<uint8_t> &text = fixture->text;
	std::vector<uint8_t> packed(compressBound(text.size()));
	std::vector<uint8_t> plain(text.size());
	for (auto _ : p_state) {
		uLongf size = packed.size();
		compress2(packed.data(), &size, text.data(), text.size(), Z_DEFAULT_COMPRESSION);
		uLongf plain_size = plain.size();
		benchmark::DoNotOptimize(uncompress(plain.data(), &plain_size, packed.data(), size));
	}
}

void zstd_direct(benchmark::State &p_state) {
	const std::vector<uint8_t> &text = fixture->text;
	std::vector<uint8_t> packed(ZSTD_compressBound(text.size()));
	std::vector<uint8_t> plain(text.size());
	for (auto _ : p_state) {
		const size_t size = ZSTD_compress(packed.data(), packed.size(), text.data(), text.size(), 3);
		benchmark::DoNotOptimize(ZSTD_decompress(plain.data(), plain.size(), packed.data(), size));
	}
}

void print_sizes() {
	const std::vector<uint8_t> &text = fixture->text;
	for (const Compression::Mode mode : {Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_FASTLZ}) {
		std::vector<uint8_t> packed(size_t(Compression::get_max_compressed_buffer_size(int64_t(text.size()), mode)));
		const int64_t size = Compression::compress(packed.data(), text.data(), int64_t(text.size()), mode);
		printf("compression mode %d: %zu -> %lld bytes (ratio %.3f)\n", int(mode), text.size(), (long long)size,
			   double(size) / double(text.size()));
	}
}

void register_all() {
	bench::use_core_types();
	FileAccessUnix::setup();
	DirAccessUnix::setup();
	build_fixture();
	packs = memnew(PackedData);
	packs->mount_pack(fixture->pack_path);
	print_sizes();
	add_benchmark({"read", "engine", "64MiB"}, read_engine);
	add_benchmark({"read", "posix", "64MiB"}, read_posix);
	add_benchmark({"pack", "engine", "10000"}, small_pack);
	add_benchmark({"pack", "folder", "10000"}, small_folder);
	add_benchmark({"deflate", "engine", "4MiB"}, compress_engine, Compression::MODE_DEFLATE);
	add_benchmark({"deflate", "zlib", "4MiB"}, deflate_zlib);
	add_benchmark({"zstd", "engine", "4MiB"}, compress_engine, Compression::MODE_ZSTD);
	add_benchmark({"zstd", "zstd", "4MiB"}, zstd_direct);
}

} // namespace

int main(int argc, char **argv) {
	const int result = bench::run(argc, argv, register_all);
	if (packs) {
		memdelete(packs);
	}
	if (!fixture_folder.empty()) {
		std::error_code ignored;
		std::filesystem::remove_all(fixture_folder, ignored);
	}
	return result;
}
