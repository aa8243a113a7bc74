#include "core/math/random_pcg.h"

uint32_t RandomPCG::randi_below(uint32_t p_bound) {
	// Values below the threshold would favour the low residues; draw again.
	const uint32_t threshold = (0u - p_bound) % p_bound;
	for (;;) {
		const uint32_t r = randi();
		if (r >= threshold) {
			return r % p_bound;
		}
	}
}

int32_t RandomPCG::randi_range(int32_t p_from, int32_t p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	const int32_t low = p_from < p_to ? p_from : p_to;
	const int32_t high = p_from < p_to ? p_to : p_from;
	const uint32_t diff = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
	const uint32_t offset = diff == UINT32_MAX ? randi() : randi_below(diff + 1);
	return static_cast<int32_t>(static_cast<uint32_t>(low) + offset);
}
