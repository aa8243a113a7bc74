// Packed array methods called by name against the same work done directly.
//
// Paired benchmarks on the same data:
// - PackedFloat32Array sort, count and find through Variant::callp, "engine"
//   beside "std" (std::sort, std::count, std::find on a std::vector<float>);
// - PackedByteArray compress and decompress in Deflate and Zstandard mode,
//   "engine" beside "zlib" (compress2 / uncompress) and "zstd" (ZSTD_compress /
//   ZSTD_decompress) at the same levels: the wrapper's overhead.

#include "bench_ratio.h"

#include "core/io/compression.h"
#include "core/register_core_types.h"
#include "core/variant/variant.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int FLOAT_COUNT = 100000;
constexpr int BYTE_COUNT = 1 << 20;

struct PackedData {
	std::vector<float> floats;
	Variant packed_floats;
	std::vector<uint8_t> bytes;
	Variant packed_bytes;
	Variant deflated;
	Variant zstd_packed;
};

PackedData make_data() {
	PackedData data;
	uint32_t state = 12345;
	PackedFloat32Array floats;
	for (int i = 0; i < FLOAT_COUNT; i++) {
		state = state * 1664525u + 1013904223u;
		data.floats.push_back(float(state >> 8) / 65536.0f);
		floats.push_back(data.floats.back());
	}
	data.packed_floats = floats;
	PackedByteArray bytes;
	for (int i = 0; i < BYTE_COUNT; i++) {
		data.bytes.push_back(uint8_t((i % 251) ^ (i >> 12)));
		bytes.push_back(data.bytes.back());
	}
	data.packed_bytes = bytes;
	Variant mode = Compression::MODE_DEFLATE;
	const Variant *args[] = {&mode};
	Callable::CallError error;
	data.packed_bytes.callp("compress", args, 1, data.deflated, error);
	mode = Compression::MODE_ZSTD;
	data.packed_bytes.callp("compress", args, 1, data.zstd_packed, error);
	return data;
}

Variant call_packed(const Variant &p_base, const char *p_method, std::initializer_list<Variant> p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant base = p_base;
	Variant result;
	Callable::CallError error;
	base.callp(p_method, pointers.data(), int(pointers.size()), result, error);
	return result;
}

void engine_sort(benchmark::State &p_state, const PackedData &p_data) {
	for (auto _ : p_state) {
		Variant copy = PackedFloat32Array(p_data.packed_floats);
		call_packed(copy, "sort", {});
		benchmark::DoNotOptimize(copy);
	}
}

void std_sort(benchmark::State &p_state, const PackedData &p_data) {
	for (auto _ : p_state) {
		std::vector<float> copy = p_data.floats;
		std::sort(copy.begin(), copy.end());
		benchmark::DoNotOptimize(copy.data());
	}
}

void engine_count(benchmark::State &p_state, const PackedData &p_data) {
	const Variant needle = p_data.floats[FLOAT_COUNT / 2];
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(call_packed(p_data.packed_floats, "count", {needle}));
		benchmark::DoNotOptimize(call_packed(p_data.packed_floats, "find", {needle}));
	}
}

void std_count(benchmark::State &p_state, const PackedData &p_data) {
	const float needle = p_data.floats[FLOAT_COUNT / 2];
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(std::count(p_data.floats.begin(), p_data.floats.end(), needle));
		benchmark::DoNotOptimize(std::find(p_data.floats.begin(), p_data.floats.end(), needle));
	}
}

void engine_compress(benchmark::State &p_state, const PackedData &p_data, int p_mode) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(call_packed(p_data.packed_bytes, "compress", {p_mode}));
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void engine_decompress(benchmark::State &p_state, const Variant &p_packed, int p_mode) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(call_packed(p_packed, "decompress", {BYTE_COUNT, p_mode}));
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void zlib_compress(benchmark::State &p_state, const PackedData &p_data) {
	for (auto _ : p_state) {
		uLongf size = compressBound(BYTE_COUNT);
		std::vector<uint8_t> out(size);
		compress2(out.data(), &size, p_data.bytes.data(), BYTE_COUNT, Z_DEFAULT_COMPRESSION);
		out.resize(size);
		benchmark::DoNotOptimize(out.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void zlib_decompress(benchmark::State &p_state, const PackedData &p_data) {
	const PackedByteArray packed = p_data.deflated;
	for (auto _ : p_state) {
		std::vector<uint8_t> out(BYTE_COUNT);
		uLongf size = BYTE_COUNT;
		uncompress(out.data(), &size, packed.ptr(), uLong(packed.size()));
		benchmark::DoNotOptimize(out.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void zstd_compress(benchmark::State &p_state, const PackedData &p_data) {
	for (auto _ : p_state) {
		std::vector<uint8_t> out(ZSTD_compressBound(BYTE_COUNT));
		out.resize(ZSTD_compress(out.data(), out.size(), p_data.bytes.data(), BYTE_COUNT, Compression::zstd_level));
		benchmark::DoNotOptimize(out.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void zstd_decompress(benchmark::State &p_state, const PackedData &p_data) {
	const PackedByteArray packed = p_data.zstd_packed;
	for (auto _ : p_state) {
		std::vector<uint8_t> out(BYTE_COUNT);
		benchmark::DoNotOptimize(ZSTD_decompress(out.data(), BYTE_COUNT, packed.ptr(), size_t(packed.size())));
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * BYTE_COUNT);
}

void register_all() {
	bench::use_core_types();
	const PackedData &data = keep(make_data());
	const std::string floats = std::to_string(FLOAT_COUNT);
	const std::string bytes = std::to_string(BYTE_COUNT);
	add_benchmark({"PackedFloat32Array.sort", "engine", floats}, engine_sort, std::cref(data));
	add_benchmark({"PackedFloat32Array.sort", "std", floats}, std_sort, std::cref(data));
	add_benchmark({"PackedFloat32Array.count_find", "engine", floats}, engine_count, std::cref(data));
	add_benchmark({"PackedFloat32Array.count_find", "std", floats}, std_count, std::cref(data));
	add_benchmark({"compress.deflate", "engine", bytes}, engine_compress, std::cref(data),
				  int(Compression::MODE_DEFLATE));
	add_benchmark({"compress.deflate", "zlib", bytes}, zlib_compress, std::cref(data));
	add_benchmark({"decompress.deflate", "engine", bytes}, engine_decompress, std::cref(data.deflated),
				  int(Compression::MODE_DEFLATE));
	add_benchmark({"decompress.deflate", "zlib", bytes}, zlib_decompress, std::cref(data));
	add_benchmark({"compress.zstd", "engine", bytes}, engine_compress, std::cref(data), int(Compression::MODE_ZSTD));
	add_benchmark({"compress.zstd", "zstd", bytes}, zstd_compress, std::cref(data));
	add_benchmark({"decompress.zstd", "engine", bytes}, engine_decompress, std::cref(data.zstd_packed),
				  int(Compression::MODE_ZSTD));
	add_benchmark({"decompress.zstd", "zstd", bytes}, zstd_decompress, std::cref(data));
}

} // namespace
} // namespace bench

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench::register_all);
}
