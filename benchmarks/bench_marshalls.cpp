// The binary value encoding against MessagePack (msgpack-c) on one payload: a
// Dictionary of records, each a Dictionary of numbers, texts, flags, a list of
// tags and a nested point. The engine measures then writes (as its callers do)
// and decodes into Variants; msgpack-c packs its object tree into a reused
// buffer and unpacks into its zone-allocated tree.

#include "benchmarks/bench_ratio.h"

#include "core/io/marshalls.h"
#include "core/register_core_types.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <msgpack.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Variant make_payload() {
	Array records;
	for (int i = 0; i < 1000; i++) {
		Dictionary position;
		position["x"] = i * 1.5;
		position["y"] = -i * 0.25;
		Array tags;
		tags.push_back("alpha");
		tags.push_back("beta");
		tags.push_back("gamma");
		Dictionary record;
		record["id"] = i;
		record["name"] = String("record number ") + itos(i);
		record["score"] = i * 0.37;
		record["active"] = i % 2 == 1;
		record["tags"] = tags;
		record["parent"] = Variant();
		record["position"] = position;
		records.push_back(record);
	}
	Dictionary payload;
	payload["version"] = 3;
	payload["records"] = records;
	return payload;
}

// The same data written with msgpack-c's packer, walked from the Variant tree.
void pack_variant(msgpack_packer *p_packer, const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::NIL:
			msgpack_pack_nil(p_packer);
			return;
		case Variant::BOOL:
			bool(p_value) ? msgpack_pack_true(p_packer) : msgpack_pack_false(p_packer);
			return;
		case Variant::INT:
			msgpack_pack_int64(p_packer, int64_t(p_value));
			return;
		case Variant::FLOAT:
			msgpack_pack_double(p_packer, double(p_value));
			return;
		case Variant::STRING: {
			const CharString utf8 = String(p_value).utf8();
			msgpack_pack_str_with_body(p_packer, utf8.get_data(), size_t(utf8.length()));
			return;
		}
		case Variant::ARRAY: {
			const Array a = p_value;
			msgpack_pack_array(p_packer, size_t(a.size()));
			for (int i = 0; i < a.size(); i++) {
				pack_variant(p_packer, a[i]);
			}
			return;
		}
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			msgpack_pack_map(p_packer, size_t(d.size()));
			for (const Variant *key = d.next(); key; key = d.next(key)) {
				pack_variant(p_packer, *key);
				pack_variant(p_packer, d[*key]);
			}
			return;
		}
		default:
			msgpack_pack_nil(p_packer);
	}
}

std::vector<uint8_t> engine_bytes(const Variant &p_payload) {
	int len = 0;
	encode_variant(p_payload, nullptr, len);
	std::vector<uint8_t> bytes(static_cast<size_t>(len));
	encode_variant(p_payload, bytes.data(), len);
	return bytes;
}

std::string msgpack_bytes(const Variant &p_payload) {
	msgpack_sbuffer buffer;
	msgpack_sbuffer_init(&buffer);
	msgpack_packer packer;
	msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
	pack_variant(&packer, p_payload);
	std::string bytes(buffer.data, buffer.size);
	msgpack_sbuffer_destroy(&buffer);
	return bytes;
}

void encode_engine(benchmark::State &p_state, const Variant *p_payload) {
	std::vector<uint8_t> bytes;
	for (auto _ : p_state) {
		int len = 0;
		encode_variant(*p_payload, nullptr, len);
		bytes.resize(size_t(len));
		encode_variant(*p_payload, bytes.data(), len);
		benchmark::DoNotOptimize(bytes.data());
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(bytes.size()));
}

void encode_msgpack(benchmark::State &p_state, const std::string *p_bytes) {
	msgpack_unpacked tree;
	msgpack_unpacked_init(&tree);
	msgpack_unpack_next(&tree, p_bytes->data(), p_bytes->size(), nullptr);
	msgpack_sbuffer buffer;
	msgpack_sbuffer_init(&buffer);
	msgpack_packer packer;
	msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
	for (auto _ : p_state) {
		msgpack_sbuffer_clear(&buffer);
		msgpack_pack_object(&packer, tree.data);
		benchmark::DoNotOptimize(buffer.data);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(buffer.size));
	msgpack_sbuffer_destroy(&buffer);
	msgpack_unpacked_destroy(&tree);
}

void decode_engine(benchmark::State &p_state, const std::vector<uint8_t> *p_bytes) {
	for (auto _ : p_state) {
		Variant value;
		decode_variant(value, p_bytes->data(), int(p_bytes->size()));
		benchmark::DoNotOptimize(value);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(p_bytes->size()));
}

void decode_msgpack(benchmark::State &p_state, const std::string *p_bytes) {
	for (auto _ : p_state) {
		msgpack_unpacked tree;
		msgpack_unpacked_init(&tree);
		msgpack_unpack_next(&tree, p_bytes->data(), p_bytes->size(), nullptr);
		benchmark::DoNotOptimize(tree.data);
		msgpack_unpacked_destroy(&tree);
	}
	p_state.SetBytesProcessed(int64_t(p_state.iterations()) * int64_t(p_bytes->size()));
}

void register_all() {
	bench::use_core_types();
	const Variant &payload = bench::keep(make_payload());
	const std::vector<uint8_t> &engine = bench::keep(engine_bytes(payload));
	const std::string &msgpack = bench::keep(msgpack_bytes(payload));
	bench::add_benchmark({"encode", "engine", "1000_records"}, encode_engine, &payload);
	bench::add_benchmark({"encode", "msgpack", "1000_records"}, encode_msgpack, &msgpack);
	bench::add_benchmark({"decode", "engine", "1000_records"}, decode_engine, &engine);
	bench::add_benchmark({"decode", "msgpack", "1000_records"}, decode_msgpack, &msgpack);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
