#pragma once

// RandomPCG: the engine's deterministic pseudo-random generator, PCG32 (XSH RR
// output of a 64-bit LCG state with an odd per-stream increment). A plain value
// type: no allocation, no locking; one instance must not be drawn from by two
// threads at once.

#include <cstdint>

template <typename T>
class Vector;

class RandomPCG {
public:
	static constexpr uint64_t DEFAULT_SEED = 0xA7323897838D73DBULL;
	static constexpr uint64_t DEFAULT_INC = 0x14057B7EF767814FULL;
	static constexpr uint64_t MULTIPLIER = 0x5851F42D4C957F2DULL;

	uint64_t state = 0;
	uint64_t increment = 0;
	uint64_t last_seed = 0;
	uint64_t stream = 0;

	// The next raw 32-bit value: advance the state, output from the old one.
	constexpr uint32_t randi() {
		const uint64_t old = state;
		state = old * MULTIPLIER + (increment | 1);
		const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
		const uint32_t rot = static_cast<uint32_t>(old >> 59);
		return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
	}
	// A value in [0, p_bound) without modulo bias; p_bound must be at least 1.
	uint32_t randi_below(uint32_t p_bound);
	// A value in the inclusive range between the ends, given in either order.
	int32_t randi_range(int32_t p_from, int32_t p_to);
	// A float in [0, 1] from a full 32-bit mantissa draw scaled by the first draw's
	// leading zeros (1 or 2 draws).
	float randf();
	// The same for doubles (1 or 3 draws).
	double randd();
	// Normal deviates by the Box-Muller transform; the first draw is floored at 1e-5.
	float randfn(float p_mean, float p_deviation);
	double randfn(double p_mean, double p_deviation);
	float randf_range(float p_from, float p_to) { return (p_to - p_from) * randf() + p_from; }
	double randf_range(double p_from, double p_to) { return (p_to - p_from) * randd() + p_from; }
	// An index drawn in proportion to the weights, zero weights never; -1 (reported)
	// for an empty array or a negative weight, -1 silently when all weights are 0.
	int64_t rand_weighted(const Vector<float> &p_weights);
	// Reseeds from the clock and the current state.
	void randomize();

	// Restarts the sequence of the current stream.
	constexpr void set_seed(uint64_t p_seed) {
		last_seed = p_seed;
		increment = (stream << 1) | 1;
		state = 0;
		randi();
		state += p_seed;
		randi();
	}
	constexpr uint64_t get_seed() const { return last_seed; }
	constexpr void set_state(uint64_t p_state) { state = p_state; }
	constexpr uint64_t get_state() const { return state; }

	constexpr RandomPCG(uint64_t p_seed = DEFAULT_SEED, uint64_t p_stream = DEFAULT_INC) : stream(p_stream) {
		set_seed(p_seed);
	}
};
