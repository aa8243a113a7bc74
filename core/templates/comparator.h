#pragma once

// Default ordering of the sorted containers and of the array sort: the element
// type's own less-than. A comparator answers whether its first argument orders
// strictly before its second.
template <typename T>
struct Comparator {
	bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};
