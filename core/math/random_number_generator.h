#pragma once

// RandomNumberGenerator: the script-facing generator, one RandomPCG per object.
// A new object starts from a clock-dependent seed; set `seed` and then `state` to
// reproduce a sequence. Not locked: one object serves one thread at a time.

#include "core/math/random_pcg.h"
#include "core/object/ref_counted.h"

class RandomNumberGenerator : public RefCounted {
	ZVCLASS(RandomNumberGenerator, RefCounted);

	RandomPCG randbase;

protected:
	static void _bind_methods();

public:
	void set_seed(uint64_t p_seed) { randbase.set_seed(p_seed); }
	uint64_t get_seed() const { return randbase.get_seed(); }
	void set_state(uint64_t p_state) { randbase.set_state(p_state); }
	uint64_t get_state() const { return randbase.get_state(); }
	void randomize() { randbase.randomize(); }

	uint32_t randi() { return randbase.randi(); }
	float randf() { return randbase.randf(); }
	float randf_range(float p_from, float p_to) { return randbase.randf_range(p_from, p_to); }
	float randfn(float p_mean = 0.0f, float p_deviation = 1.0f) { return randbase.randfn(p_mean, p_deviation); }
	int32_t randi_range(int32_t p_from, int32_t p_to) { return randbase.randi_range(p_from, p_to); }
	int64_t rand_weighted(const Vector<float> &p_weights) { return randbase.rand_weighted(p_weights); }

	RandomNumberGenerator() { randbase.randomize(); }
};
