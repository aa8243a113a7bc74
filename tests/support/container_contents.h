#pragma once

// Whole contents of engine containers as standard vectors, so a test compares them
// in one expectation and a failure prints every element.

#include <type_traits>
#include <utility>
#include <vector>

// The values in iteration order.
template <typename C>
auto values_of(const C &p_container) {
	std::vector<std::remove_cvref_t<decltype(*p_container.begin())>> values;
	for (const auto &value : p_container) {
		values.push_back(value);
	}
	return values;
}

// The key-value pairs of a map in iteration order.
template <typename M>
auto pairs_of(const M &p_map) {
	using Pair = std::remove_cvref_t<decltype(*p_map.begin())>;
	std::vector<std::pair<std::remove_cv_t<decltype(Pair::key)>, std::remove_cv_t<decltype(Pair::value)>>> pairs;
	for (const auto &kv : p_map) {
		pairs.emplace_back(kv.key, kv.value);
	}
	return pairs;
}
