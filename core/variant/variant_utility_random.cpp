#include "core/variant/variant_utility.h"

#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"

void VariantUtilityFunctions::randomize() {
	Math::randomize();
}

int64_t VariantUtilityFunctions::randi() {
	return int64_t(Math::rand());
}

double VariantUtilityFunctions::randf() {
	return double(Math::randf());
}

// Only the low 32 bits of each bound count, as the generator draws 32-bit values.
int64_t VariantUtilityFunctions::randi_range(int64_t p_from, int64_t p_to) {
	return int64_t(Math::random(int32_t(uint32_t(uint64_t(p_from))), int32_t(uint32_t(uint64_t(p_to)))));
}

double VariantUtilityFunctions::randf_range(double p_from, double p_to) {
	return Math::random(p_from, p_to);
}

double VariantUtilityFunctions::randfn(double p_mean, double p_deviation) {
	return Math::randfn(p_mean, p_deviation);
}

void VariantUtilityFunctions::seed(int64_t p_seed) {
	Math::seed(uint64_t(p_seed));
}

Vector<int64_t> VariantUtilityFunctions::rand_from_seed(int64_t p_seed) {
	RandomPCG rng(uint64_t(p_seed), RandomPCG::DEFAULT_INC);
	return Vector<int64_t>{int64_t(rng.randi()), p_seed};
}
