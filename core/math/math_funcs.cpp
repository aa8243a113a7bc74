#include "core/math/math_funcs.h"

#include "core/math/random_pcg.h"

// The process-wide generator behind the global random functions. Constant
// initialisation puts it in the default-seeded state before any code runs.
static constinit RandomPCG default_rand;

uint32_t Math::rand() {
	return default_rand.randi();
}
