// Core containers and text against the libraries that do the same job.
//
// Paired benchmarks: "engine" for ours beside "std", "absl" or "icu" as the
// reference, each pair on the same input built once before the run; the ratios
// are printed after the run (see bench_ratio.h).
//
// What each pair measures:
// - Vector push_back: n ints into an empty vector, growth included. Ours grows
//   by half (2, 3, 5, 8, ...), one reallocation each time; the standard vector
//   doubles. std_by_half is the standard vector made to grow as ours does: the
//   part of the gap that the growth alone explains.
// - Vector copy: a copy of n ints. Ours shares the block, the standard vector
//   duplicates it; copy_write also writes one element, so both duplicate.
// - HashMap insert: n keys into an empty map, growth and destruction included.
//   hit / miss: n lookups, in shuffled order, of keys built apart from the
//   stored ones (present, or never inserted). The references use std::string
//   where ours uses String, and the same interned names, hashed by their stored
//   hash, where ours uses StringName. Further references apply our map's fixed
//   layout to the library, to measure what that layout costs: "absl_node" keeps
//   each pair in its own node apart from the table, as ours does; "absl_u32" and
//   "absl_node_u32" key by std::u32string, whose 4-byte characters always sit in
//   their own heap block, as String's do; "std_fmix32" hashes int keys with our
//   hasher, where std's own hash is the identity.
// - UTF-8 decode: String::from_utf8 against ICU's u_strFromUTF8 (UTF-16); encode:
//   String::utf8() against u_strToUTF8 from the UTF-16 form. Each side allocates
//   its own output, ICU to an upper bound with no preflight pass. The texts are
//   ASCII, many scripts mixed, and Latin scripts (ASCII runs broken by letters of
//   two bytes). decode_short: the same for 1000 separate texts of about 16
//   bytes, where the set-up of each call counts as much as the decoding.
// - num_scientific: shortest round-trip text of 1000 doubles, ours into a new
//   String (allocation included), std::to_chars into a stack buffer.

#include "benchmarks/bench_ratio.h"

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/node_hash_map.h>
#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using bench::add_benchmark;
using bench::keep;

constexpr int SIZES[] = {1000, 100000};
constexpr int NUMBER_COUNT = 1000;

// Vector.

int *writable_data(Vector<int> &p_vector) {
	return p_vector.ptrw();
}
int *writable_data(std::vector<int> &p_vector) {
	return p_vector.data();
}

// With GROW_BY_HALF, a full vector first reserves the capacity ours would take
// next (up by half, at least 2), so that it reallocates as often as ours.
template <typename V, bool GROW_BY_HALF = false>
void vector_push_back(benchmark::State &p_state, int p_count) {
	for (auto _ : p_state) {
		V vector;
		for (int i = 0; i < p_count; i++) {
			if constexpr (GROW_BY_HALF) {
				if (vector.size() == vector.capacity()) {
					vector.reserve(std::max<size_t>(2, vector.capacity() + (vector.capacity() + 1) / 2));
				}
			}
			vector.push_back(i);
		}
		benchmark::DoNotOptimize(writable_data(vector));
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * p_count);
}

template <typename V>
void vector_copy(benchmark::State &p_state, const V &p_source, bool p_write) {
	for (auto _ : p_state) {
		V copy = p_source;
		if (p_write) {
			writable_data(copy)[0] = 1;
		}
		benchmark::DoNotOptimize(copy);
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_source.size()));
}

template <typename V>
V iota_vector(int p_count) {
	V vector;
	for (int i = 0; i < p_count; i++) {
		vector.push_back(i);
	}
	return vector;
}

// Hash maps.

struct StringNameHasher {
	size_t operator()(const StringName &p_name) const { return p_name.hash(); }
};

struct EngineIntHasher {
	size_t operator()(int p_key) const { return HashMapHasherDefault::hash(p_key); }
};

template <typename M, typename K>
void map_put(M &p_map, const K &p_key, int p_value) {
	if constexpr (requires { p_map.insert_or_assign(p_key, p_value); }) {
		p_map.insert_or_assign(p_key, p_value);
	} else {
		p_map.insert(p_key, p_value);
	}
}

template <typename M, typename K>
const int *map_lookup(const M &p_map, const K &p_key) {
	if constexpr (requires { p_map.getptr(p_key); }) {
		return p_map.getptr(p_key);
	} else {
		const auto found = p_map.find(p_key);
		return found == p_map.end() ? nullptr : &found->second;
	}
}

// The keys of one map case: inserted in `stored` order, looked up as `hits`
// (the same keys built anew, shuffled) and `misses` (keys never inserted).
template <typename K>
struct KeySet {
	std::vector<K> stored;
	std::vector<K> hits;
	std::vector<K> misses;
};

// Identifier-like names, many past the short-string buffer of std::string.
std::string key_text(uint32_t p_id) {
	static const char *const WORDS[] = {
			"position",			"velocity", "collision_layer", "health", "material_override",
			"animation_player", "visible",	"modulate",		   "script", "texture_filter"};
	return std::string(WORDS[p_id % std::size(WORDS)]) + "_" + std::to_string(p_id);
}

template <typename K>
K make_key(uint32_t p_id) {
	if constexpr (std::is_same_v<K, int>) {
		return int(p_id * 0x9E3779B1u); // An odd multiplier keeps the ids distinct.
	} else if constexpr (std::is_same_v<K, std::string>) {
		return key_text(p_id);
	} else if constexpr (std::is_same_v<K, std::u32string>) {
		const std::string text = key_text(p_id);
		return std::u32string(text.begin(), text.end());
	} else {
		return K(String(key_text(p_id).c_str()));
	}
}

template <typename K>
KeySet<K> make_key_set(int p_count) {
	std::vector<uint32_t> ids(p_count);
	for (int i = 0; i < p_count; i++) {
		ids[i] = uint32_t(i);
	}
	KeySet<K> keys;
	for (uint32_t id : ids) {
		keys.stored.push_back(make_key<K>(id));
		keys.misses.push_back(make_key<K>(id + uint32_t(p_count)));
	}
	std::shuffle(ids.begin(), ids.end(), std::mt19937(12345));
	for (uint32_t id : ids) {
		keys.hits.push_back(make_key<K>(id));
	}
	return keys;
}

template <typename M, typename K>
void map_insert(benchmark::State &p_state, const KeySet<K> &p_keys) {
	for (auto _ : p_state) {
		M map;
		for (size_t i = 0; i < p_keys.stored.size(); i++) {
			map_put(map, p_keys.stored[i], int(i));
		}
		benchmark::DoNotOptimize(map);
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.stored.size()));
}

template <typename M, typename K>
void map_lookup_all(benchmark::State &p_state, const KeySet<K> &p_keys, bool p_hits) {
	M map;
	for (size_t i = 0; i < p_keys.stored.size(); i++) {
		map_put(map, p_keys.stored[i], int(i));
	}
	const std::vector<K> &queries = p_hits ? p_keys.hits : p_keys.misses;
	int64_t found = 0;
	for (auto _ : p_state) {
		found = 0;
		for (const K &key : queries) {
			const int *value = map_lookup(map, key);
			found += value ? *value + 1 : 0;
		}
		benchmark::DoNotOptimize(found);
	}
	if ((found != 0) != p_hits) {
		p_state.SkipWithError("lookups did not give the expected result");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(queries.size()));
}

template <typename EngineMap, typename StdMap, typename AbslMap, typename EngineKey, typename ReferenceKey>
void register_map_case(std::string_view p_label, int p_count) {
	const KeySet<EngineKey> &engine = keep(make_key_set<EngineKey>(p_count));
	const KeySet<ReferenceKey> *reference = nullptr;
	if constexpr (std::is_same_v<EngineKey, ReferenceKey>) {
		reference = &engine;
	} else {
		reference = &keep(make_key_set<ReferenceKey>(p_count));
	}
	const std::string count = std::to_string(p_count);
	add_benchmark({p_label, "insert", "engine", count}, map_insert<EngineMap, EngineKey>, std::cref(engine));
	add_benchmark({p_label, "insert", "std", count}, map_insert<StdMap, ReferenceKey>, std::cref(*reference));
	add_benchmark({p_label, "insert", "absl", count}, map_insert<AbslMap, ReferenceKey>, std::cref(*reference));
	for (const bool hits : {true, false}) {
		const char *op = hits ? "hit" : "miss";
		add_benchmark({p_label, op, "engine", count}, map_lookup_all<EngineMap, EngineKey>, std::cref(engine), hits);
		add_benchmark({p_label, op, "std", count}, map_lookup_all<StdMap, ReferenceKey>, std::cref(*reference), hits);
		add_benchmark({p_label, op, "absl", count}, map_lookup_all<AbslMap, ReferenceKey>, std::cref(*reference), hits);
	}
}

// A further reference for a map case, under its own name, with its own keys.
template <typename Map, typename Key>
void register_map_reference(std::string_view p_label, std::string_view p_name, int p_count, const KeySet<Key> &p_keys) {
	const std::string count = std::to_string(p_count);
	add_benchmark({p_label, "insert", p_name, count}, map_insert<Map, Key>, std::cref(p_keys));
	for (const bool hits : {true, false}) {
		add_benchmark({p_label, hits ? "hit" : "miss", p_name, count}, map_lookup_all<Map, Key>, std::cref(p_keys),
					  hits);
	}
}

// UTF-8.

// The same text in every form the two sides start from.
struct Text {
	std::string utf8;
	std::u16string utf16;
	String string;
};

// The sample repeated to p_bytes bytes, cut back to a whole code point.
Text make_text(const char *p_sample, int p_bytes) {
	Text text;
	while (text.utf8.size() < size_t(p_bytes)) {
		text.utf8 += p_sample;
	}
	size_t end = size_t(p_bytes);
	while ((uint8_t(text.utf8[end]) & 0xC0) == 0x80) {
		end--;
	}
	text.utf8.resize(end);
	text.utf16.resize(text.utf8.size());
	int32_t length = 0;
	UErrorCode status = U_ZERO_ERROR;
	u_strFromUTF8(text.utf16.data(), int32_t(text.utf16.size()), &length, text.utf8.data(), int32_t(text.utf8.size()),
				  &status);
	text.utf16.resize(U_SUCCESS(status) ? size_t(length) : 0);
	text.string = String::from_utf8(text.utf8.data(), int(text.utf8.size()));
	return text;
}

void utf8_decode_engine(benchmark::State &p_state, const Text &p_text) {
	if (String::from_utf8(p_text.utf8.data(), int(p_text.utf8.size())).utf8().get_data() != p_text.utf8) {
		p_state.SkipWithError("the text does not survive a round trip");
	}
	for (auto _ : p_state) {
		const String decoded = String::from_utf8(p_text.utf8.data(), int(p_text.utf8.size()));
		benchmark::DoNotOptimize(decoded.ptr());
		benchmark::ClobberMemory();
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_text.utf8.size()));
}

void utf8_decode_icu(benchmark::State &p_state, const Text &p_text) {
	int32_t length = 0;
	UErrorCode status = U_ZERO_ERROR;
	for (auto _ : p_state) {
		const std::unique_ptr<UChar[]> decoded(new UChar[p_text.utf8.size() + 1]);
		status = U_ZERO_ERROR;
		u_strFromUTF8(decoded.get(), int32_t(p_text.utf8.size() + 1), &length, p_text.utf8.data(),
					  int32_t(p_text.utf8.size()), &status);
		benchmark::DoNotOptimize(decoded.get());
		benchmark::ClobberMemory();
	}
	if (U_FAILURE(status) || size_t(length) != p_text.utf16.size()) {
		p_state.SkipWithError("ICU did not decode the whole text");
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_text.utf8.size()));
}

void utf8_encode_engine(benchmark::State &p_state, const Text &p_text) {
	for (auto _ : p_state) {
		const CharString encoded = p_text.string.utf8();
		benchmark::DoNotOptimize(encoded.get_data());
		benchmark::ClobberMemory();
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_text.utf8.size()));
}

void utf8_encode_icu(benchmark::State &p_state, const Text &p_text) {
	const int32_t capacity = int32_t(p_text.utf16.size() * 3 + 1);
	int32_t length = 0;
	UErrorCode status = U_ZERO_ERROR;
	for (auto _ : p_state) {
		const std::unique_ptr<char[]> encoded(new char[size_t(capacity)]);
		status = U_ZERO_ERROR;
		u_strToUTF8(encoded.get(), capacity, &length, p_text.utf16.data(), int32_t(p_text.utf16.size()), &status);
		benchmark::DoNotOptimize(encoded.get());
		benchmark::ClobberMemory();
	}
	if (U_FAILURE(status) || size_t(length) != p_text.utf8.size()) {
		p_state.SkipWithError("ICU did not encode the whole text");
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_text.utf8.size()));
}

// Short texts as the parsers of stored data decode them (names, keys, short
// values): many separate texts cut from the sample at whole code points, each
// decoded into its own new output.
std::vector<std::string> make_short_texts(const char *p_sample, int p_bytes, int p_count) {
	const Text text = make_text(p_sample, p_bytes * (p_count + 1));
	std::vector<std::string> texts;
	size_t start = 0;
	for (int i = 0; i < p_count; i++) {
		size_t end = start + size_t(p_bytes);
		while ((uint8_t(text.utf8[end]) & 0xC0) == 0x80) {
			end--;
		}
		texts.push_back(text.utf8.substr(start, end - start));
		start = end;
	}
	return texts;
}

int64_t total_bytes(const std::vector<std::string> &p_texts) {
	int64_t bytes = 0;
	for (const std::string &text : p_texts) {
		bytes += int64_t(text.size());
	}
	return bytes;
}

void utf8_decode_short_engine(benchmark::State &p_state, const std::vector<std::string> &p_texts) {
	for (auto _ : p_state) {
		for (const std::string &text : p_texts) {
			const String decoded = String::from_utf8(text.data(), int(text.size()));
			benchmark::DoNotOptimize(decoded.ptr());
		}
		benchmark::ClobberMemory();
	}
	p_state.SetBytesProcessed(p_state.iterations() * total_bytes(p_texts));
}

void utf8_decode_short_icu(benchmark::State &p_state, const std::vector<std::string> &p_texts) {
	UErrorCode status = U_ZERO_ERROR;
	for (auto _ : p_state) {
		for (const std::string &text : p_texts) {
			const std::unique_ptr<UChar[]> decoded(new UChar[text.size() + 1]);
			int32_t length = 0;
			u_strFromUTF8(decoded.get(), int32_t(text.size() + 1), &length, text.data(), int32_t(text.size()), &status);
			benchmark::DoNotOptimize(decoded.get());
		}
		benchmark::ClobberMemory();
	}
	if (U_FAILURE(status)) {
		p_state.SkipWithError("ICU did not decode every text");
	}
	p_state.SetBytesProcessed(p_state.iterations() * total_bytes(p_texts));
}

constexpr const char *ASCII_SAMPLE = "The quick brown fox jumps over the lazy dog while the player collects 42 coins. ";
constexpr const char *MIXED_SAMPLE = "Start game. Начать игру. Έναρξη παιχνιδιού. ゲームを始める。开始游戏。"
									 "ابدأ اللعبة. התחל משחק. 게임 시작. 🎮🏆 ";
// Text in Latin scripts: runs of ASCII broken by a letter of two bytes here and there.
constexpr const char *LATIN_SAMPLE = "Démarrer la partie. Spiel starten, Größe wählen. Iniciar el juego. "
									 "Começar o jogo. Rozpocznij grę. ";
constexpr std::pair<const char *, const char *> TEXT_SAMPLES[] = {
		{"ascii", ASCII_SAMPLE}, {"mixed", MIXED_SAMPLE}, {"latin", LATIN_SAMPLE}};

// Numbers.

std::vector<double> make_numbers() {
	std::mt19937_64 generator(777);
	std::uniform_real_distribution<double> mantissa(1.0, 10.0);
	std::uniform_int_distribution<int> exponent(-12, 12);
	std::vector<double> numbers;
	for (int i = 0; i < NUMBER_COUNT; i++) {
		switch (i % 3) {
			case 0: // Full precision across magnitudes.
				numbers.push_back(mantissa(generator) * std::pow(10.0, exponent(generator)));
				break;
			case 1: // Short decimals, as typed into a scene.
				numbers.push_back(double(int(generator() % 200000) - 100000) / 100.0);
				break;
			default: // Whole values.
				numbers.push_back(double(generator() % 5000));
				break;
		}
	}
	return numbers;
}

void number_engine(benchmark::State &p_state, const std::vector<double> &p_numbers) {
	for (auto _ : p_state) {
		for (double number : p_numbers) {
			const String text = String::num_scientific(number);
			benchmark::DoNotOptimize(text.ptr());
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_numbers.size()));
}

void number_std(benchmark::State &p_state, const std::vector<double> &p_numbers) {
	for (auto _ : p_state) {
		for (double number : p_numbers) {
			char text[32];
			const std::to_chars_result result = std::to_chars(text, text + sizeof(text), number);
			benchmark::DoNotOptimize(result.ptr);
			benchmark::DoNotOptimize(text);
			benchmark::ClobberMemory();
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_numbers.size()));
}

// Registration.

void register_vectors(int p_count) {
	const Vector<int> &engine_source = keep(iota_vector<Vector<int>>(p_count));
	const std::vector<int> &std_source = keep(iota_vector<std::vector<int>>(p_count));
	const std::string count = std::to_string(p_count);
	add_benchmark({"Vector<int>", "push_back", "engine", count}, vector_push_back<Vector<int>>, p_count);
	add_benchmark({"Vector<int>", "push_back", "std", count}, vector_push_back<std::vector<int>>, p_count);
	add_benchmark({"Vector<int>", "push_back", "std_by_half", count}, vector_push_back<std::vector<int>, true>,
				  p_count);
	for (const bool write : {false, true}) {
		const char *op = write ? "copy_write" : "copy";
		add_benchmark({"Vector<int>", op, "engine", count}, vector_copy<Vector<int>>, std::cref(engine_source), write);
		add_benchmark({"Vector<int>", op, "std", count}, vector_copy<std::vector<int>>, std::cref(std_source), write);
	}
}

void register_texts(int p_bytes) {
	const std::string count = std::to_string(p_bytes);
	for (const auto &[kind, sample] : TEXT_SAMPLES) {
		const Text &text = keep(make_text(sample, p_bytes));
		add_benchmark({"UTF8", "decode", kind, "engine", count}, utf8_decode_engine, std::cref(text));
		add_benchmark({"UTF8", "decode", kind, "icu", count}, utf8_decode_icu, std::cref(text));
		add_benchmark({"UTF8", "encode", kind, "engine", count}, utf8_encode_engine, std::cref(text));
		add_benchmark({"UTF8", "encode", kind, "icu", count}, utf8_encode_icu, std::cref(text));
	}
}

void register_short_texts(int p_bytes) {
	constexpr int TEXT_COUNT = 1000;
	const std::string count = std::to_string(p_bytes);
	for (const bool mixed : {false, true}) {
		const std::vector<std::string> &texts =
				keep(make_short_texts(mixed ? MIXED_SAMPLE : ASCII_SAMPLE, p_bytes, TEXT_COUNT));
		const char *kind = mixed ? "mixed" : "ascii";
		add_benchmark({"UTF8", "decode_short", kind, "engine", count}, utf8_decode_short_engine, std::cref(texts));
		add_benchmark({"UTF8", "decode_short", kind, "icu", count}, utf8_decode_short_icu, std::cref(texts));
	}
}

void register_all() {
	for (const int count : SIZES) {
		register_vectors(count);
	}
	for (const int count : SIZES) {
		register_map_case<HashMap<int, int>, std::unordered_map<int, int>, absl::flat_hash_map<int, int>, int, int>(
				"HashMap<int>", count);
		register_map_case<HashMap<String, int>, std::unordered_map<std::string, int>,
						  absl::flat_hash_map<std::string, int>, String, std::string>("HashMap<String>", count);
		const KeySet<int> &int_keys = keep(make_key_set<int>(count));
		register_map_reference<absl::node_hash_map<int, int>>("HashMap<int>", "absl_node", count, int_keys);
		register_map_reference<std::unordered_map<int, int, EngineIntHasher>>("HashMap<int>", "std_fmix32", count,
																			  int_keys);
		register_map_reference<absl::node_hash_map<std::string, int>>("HashMap<String>", "absl_node", count,
																	  keep(make_key_set<std::string>(count)));
		const KeySet<std::u32string> &u32_keys = keep(make_key_set<std::u32string>(count));
		register_map_reference<absl::flat_hash_map<std::u32string, int>>("HashMap<String>", "absl_u32", count,
																		 u32_keys);
		register_map_reference<absl::node_hash_map<std::u32string, int>>("HashMap<String>", "absl_node_u32", count,
																		 u32_keys);
		register_map_case<HashMap<StringName, int>, std::unordered_map<StringName, int, StringNameHasher>,
						  absl::flat_hash_map<StringName, int, StringNameHasher>, StringName, StringName>(
				"HashMap<StringName>", count);
	}
	for (const int count : SIZES) {
		register_texts(count);
	}
	register_short_texts(16);
	const std::vector<double> &numbers = keep(make_numbers());
	const std::string count = std::to_string(NUMBER_COUNT);
	add_benchmark({"num_scientific", "engine", count}, number_engine, std::cref(numbers));
	add_benchmark({"num_scientific", "std", count}, number_std, std::cref(numbers));
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
