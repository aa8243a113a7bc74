#include "core/math/random_number_generator.h"

#include <gtest/gtest.h>

namespace test_random_number_generator_local {

TEST(RandomNumberGenerator, SeedThenStateRestoresTheSequence) {
	RandomNumberGenerator *a = memnew(RandomNumberGenerator);
	RandomNumberGenerator *b = memnew(RandomNumberGenerator);
	a->set_seed(12345);
	a->randi();
	const uint64_t state = a->get_state();
	const uint32_t next = a->randi();
	b->set_seed(a->get_seed());
	b->set_state(state);
	EXPECT_EQ(b->randi(), next);
	EXPECT_EQ(b->get_seed(), 12345u);
	RandomPCG reference(12345);
	a->set_seed(12345);
	EXPECT_EQ(a->randf(), reference.randf());
	EXPECT_EQ(a->randi_range(5, 5), 5);
	memdelete(a);
	memdelete(b);
}

} // namespace test_random_number_generator_local
