// The array sort and the ordered map against the standard library.
//
// Paired benchmarks as in bench_core: "engine" for ours and "std" for the
// reference, on the same input built once before the run; the ratios are
// printed after the run (see bench_ratio.h).
//
// What each pair measures:
// - SortArray: n elements sorted in place, SortArray::sort against std::sort
//   with the same element type and the same less-than. Inputs: sorted, reversed,
//   shuffled (random) and all equal. Each iteration first restores the input into
//   a work array outside the timed region, so only the sort is timed. Strings
//   are identifier-like names; the equal ones are separate blocks of one text.
// - RBMap: n keys, in shuffled order, into an empty map (destruction included);
//   find of n present keys built apart from the stored ones, in shuffled order;
//   iteration in key order over a map of n keys, summing the values. The
//   reference is std::map with the same key type, so only the tree differs.

#include "benchmarks/bench_ratio.h"

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/rb_map.h"
#include "core/templates/sort_array.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int SIZES[] = {1000, 100000};

// Distinct values in ascending order of both the engine's and the standard less-than.
template <typename T>
T make_value(int p_index);

template <>
int make_value<int>(int p_index) {
	return p_index * 3;
}

// Names sharing long prefixes, as node paths and property names do; zero-padded
// so that text order is index order.
template <>
String make_value<String>(int p_index) {
	static const char *const WORDS[] = {"animation", "collision", "material", "position", "texture"};
	const std::string digits = std::to_string(p_index);
	const std::string text = std::string("node_") + WORDS[p_index * 5 / 100000 % 5] + "_" +
							 std::string(8 - std::min<size_t>(8, digits.size()), '0') + digits;
	return String(text.c_str());
}

enum class Order {
	SORTED,
	REVERSED,
	RANDOM,
	EQUAL
};
constexpr Order ORDERS[] = {Order::SORTED, Order::REVERSED, Order::RANDOM, Order::EQUAL};

const char *order_name(Order p_order) {
	switch (p_order) {
		case Order::SORTED:
			return "sorted";
		case Order::REVERSED:
			return "reversed";
		case Order::RANDOM:
			return "random";
		default:
			return "equal";
	}
}

template <typename T>
std::vector<T> make_input(Order p_order, int p_count) {
	std::vector<T> input;
	for (int i = 0; i < p_count; i++) {
		input.push_back(make_value<T>(p_order == Order::EQUAL ? p_count / 2 : i));
	}
	if (p_order == Order::REVERSED) {
		std::reverse(input.begin(), input.end());
	} else if (p_order == Order::RANDOM) {
		std::shuffle(input.begin(), input.end(), std::mt19937(12345));
	}
	return input;
}

template <typename T>
void sort_engine(T *p_data, int64_t p_count) {
	SortArray<T>().sort(p_data, p_count);
}

template <typename T>
void sort_std(T *p_data, int64_t p_count) {
	std::sort(p_data, p_data + p_count);
}

template <typename T, void (*Sort)(T *, int64_t)>
void sort_case(benchmark::State &p_state, const std::vector<T> &p_input) {
	std::vector<T> work = p_input;
	for (auto _ : p_state) {
		p_state.PauseTiming();
		std::copy(p_input.begin(), p_input.end(), work.begin());
		p_state.ResumeTiming();
		Sort(work.data(), int64_t(work.size()));
		benchmark::ClobberMemory();
	}
	if (!std::is_sorted(work.begin(), work.end())) {
		p_state.SkipWithError("the array did not end sorted");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_input.size()));
}

template <typename T>
void register_sort(const char *p_label, Order p_order, int p_count) {
	const std::vector<T> &input = bench::keep(make_input<T>(p_order, p_count));
	const std::string count = std::to_string(p_count);
	bench::add_benchmark({p_label, order_name(p_order), "engine", count}, sort_case<T, sort_engine<T>>,
						 std::cref(input));
	bench::add_benchmark({p_label, order_name(p_order), "std", count}, sort_case<T, sort_std<T>>, std::cref(input));
}

// Ordered maps.

template <typename K, typename V>
void map_put(RBMap<K, V> &p_map, const K &p_key, const V &p_value) {
	p_map.insert(p_key, p_value);
}
template <typename K, typename V>
void map_put(std::map<K, V> &p_map, const K &p_key, const V &p_value) {
	p_map.insert_or_assign(p_key, p_value);
}

template <typename K, typename V>
const V *map_lookup(const RBMap<K, V> &p_map, const K &p_key) {
	const auto *element = p_map.find(p_key);
	return element ? &element->value() : nullptr;
}
template <typename K, typename V>
const V *map_lookup(const std::map<K, V> &p_map, const K &p_key) {
	const auto found = p_map.find(p_key);
	return found == p_map.end() ? nullptr : &found->second;
}

template <typename K, typename V>
int64_t value_of(const KeyValue<K, V> &p_pair) {
	return p_pair.value;
}
template <typename K, typename V>
int64_t value_of(const std::pair<const K, V> &p_pair) {
	return p_pair.second;
}

// The keys of one map case: inserted in `stored` (shuffled) order, looked up
// as `hits` (the same keys built anew, shuffled again).
template <typename K>
struct KeySet {
	std::vector<K> stored;
	std::vector<K> hits;
};

template <typename K>
KeySet<K> make_key_set(int p_count) {
	return {make_input<K>(Order::RANDOM, p_count), make_input<K>(Order::RANDOM, p_count)};
}

template <typename M, typename K>
M filled_map(const KeySet<K> &p_keys) {
	M map;
	for (size_t i = 0; i < p_keys.stored.size(); i++) {
		map_put(map, p_keys.stored[i], int(i));
	}
	return map;
}

template <typename M, typename K>
void map_insert(benchmark::State &p_state, const KeySet<K> &p_keys) {
	for (auto _ : p_state) {
		M map = filled_map<M>(p_keys);
		benchmark::DoNotOptimize(map);
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.stored.size()));
}

template <typename M, typename K>
void map_find(benchmark::State &p_state, const KeySet<K> &p_keys) {
	const M map = filled_map<M>(p_keys);
	int64_t found = 0;
	for (auto _ : p_state) {
		found = 0;
		for (const K &key : p_keys.hits) {
			const int *value = map_lookup(map, key);
			found += value ? 1 : 0;
		}
		benchmark::DoNotOptimize(found);
	}
	if (found != int64_t(p_keys.hits.size())) {
		p_state.SkipWithError("a stored key was not found");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.hits.size()));
}

template <typename M, typename K>
void map_iterate(benchmark::State &p_state, const KeySet<K> &p_keys) {
	const M map = filled_map<M>(p_keys);
	for (auto _ : p_state) {
		int64_t sum = 0;
		for (const auto &pair : map) {
			sum += value_of(pair);
		}
		benchmark::DoNotOptimize(sum);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_keys.stored.size()));
}

template <typename K>
void register_map(const char *p_label, int p_count) {
	const KeySet<K> &keys = bench::keep(make_key_set<K>(p_count));
	const std::string count = std::to_string(p_count);
	bench::add_benchmark({p_label, "insert", "engine", count}, map_insert<RBMap<K, int>, K>, std::cref(keys));
	bench::add_benchmark({p_label, "insert", "std", count}, map_insert<std::map<K, int>, K>, std::cref(keys));
	bench::add_benchmark({p_label, "find", "engine", count}, map_find<RBMap<K, int>, K>, std::cref(keys));
	bench::add_benchmark({p_label, "find", "std", count}, map_find<std::map<K, int>, K>, std::cref(keys));
	bench::add_benchmark({p_label, "iterate", "engine", count}, map_iterate<RBMap<K, int>, K>, std::cref(keys));
	bench::add_benchmark({p_label, "iterate", "std", count}, map_iterate<std::map<K, int>, K>, std::cref(keys));
}

void register_all() {
	for (const int count : SIZES) {
		for (const Order order : ORDERS) {
			register_sort<int>("SortArray<int>", order, count);
			register_sort<String>("SortArray<String>", order, count);
		}
	}
	for (const int count : SIZES) {
		register_map<int>("RBMap<int>", count);
		register_map<String>("RBMap<String>", count);
	}
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
