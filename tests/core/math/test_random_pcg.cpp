#include "core/math/random_pcg.h"

#include "core/templates/vector.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace test_random_pcg_local {

std::vector<uint32_t> draw(RandomPCG &p_rng, int p_count) {
	std::vector<uint32_t> values;
	for (int i = 0; i < p_count; i++) {
		values.push_back(p_rng.randi());
	}
	return values;
}

TEST(RandomPCG, DefaultConstructedState) {
	const RandomPCG rng;
	EXPECT_EQ(rng.state, 0xA81D966E14D85C11u);
	EXPECT_EQ(rng.increment, 0x280AF6FDEECF029Fu);
	EXPECT_EQ(rng.get_seed(), RandomPCG::DEFAULT_SEED);
	EXPECT_EQ(rng.stream, RandomPCG::DEFAULT_INC);
	RandomPCG a;
	RandomPCG b(RandomPCG::DEFAULT_SEED, RandomPCG::DEFAULT_INC);
	EXPECT_EQ(draw(a, 8), draw(b, 8));
}

TEST(RandomPCG, MatchesPublishedReferenceSequence) {
	// The PCG32 reference demonstration: seed 42, stream 54.
	RandomPCG rng(42, 54);
	EXPECT_EQ(draw(rng, 6),
			  (std::vector<uint32_t>{0xA15C02B7, 0x7B47F409, 0xBA1D3330, 0x83D2F293, 0xBFA4784B, 0xCBED606E}));
}

TEST(RandomPCG, SeedAndStateRestoreTheSequence) {
	RandomPCG rng;
	rng.set_seed(0);
	EXPECT_EQ(rng.get_state(), 0x8C63D050560A5992u);
	rng.set_seed(1234);
	const std::vector<uint32_t> first = draw(rng, 4);
	const uint64_t state = rng.get_state();
	const std::vector<uint32_t> next = draw(rng, 4);
	rng.set_state(state);
	EXPECT_EQ(draw(rng, 4), next);
	EXPECT_EQ(rng.get_seed(), 1234u);
	rng.set_seed(1234);
	EXPECT_EQ(draw(rng, 4), first);
}

TEST(RandomPCG, IntegerRanges) {
	RandomPCG rng;
	std::vector<int32_t> dice;
	for (int i = 0; i < 5; i++) {
		dice.push_back(rng.randi_range(1, 6));
	}
	EXPECT_EQ(dice, (std::vector<int32_t>{6, 1, 4, 1, 2}));

	RandomPCG forward;
	RandomPCG reversed;
	for (int i = 0; i < 16; i++) {
		EXPECT_EQ(reversed.randi_range(10, 1), forward.randi_range(1, 10));
	}

	RandomPCG equal_ends;
	const uint64_t state = equal_ends.get_state();
	EXPECT_EQ(equal_ends.randi_range(5, 5), 5);
	EXPECT_EQ(equal_ends.get_state(), state);

	RandomPCG full;
	RandomPCG raw;
	EXPECT_EQ(full.randi_range(INT32_MIN, INT32_MAX), int32_t(uint32_t(INT32_MIN) + raw.randi()));
	EXPECT_EQ(full.get_state(), raw.get_state());
}

TEST(RandomPCGDraws, GoldenDerivedValues) {
	RandomPCG rng;
	std::vector<int32_t> dice;
	for (int i = 0; i < 5; i++) {
		dice.push_back(rng.randi_range(1, 6));
	}
	EXPECT_EQ(dice, (std::vector<int32_t>{6, 1, 4, 1, 2}));
	RandomPCG a(7), b(7);
	const uint64_t state = a.get_state();
	EXPECT_EQ(a.randi_range(INT32_MIN, INT32_MAX), int32_t(uint32_t(INT32_MIN) + b.randi()));
	EXPECT_EQ(a.get_state(), b.get_state());
	EXPECT_NE(state, a.get_state());
}

TEST(RandomPCGDraws, FloatsFollowTheMantissaMethod) {
	RandomPCG rng(99);
	RandomPCG raw(99);
	const uint32_t proto = raw.randi();
	const uint32_t mantissa = raw.randi();
	const float expected = float(std::ldexp(double(float(mantissa | 0x80000001u)), -32 - __builtin_clz(proto)));
	EXPECT_EQ(rng.randf(), expected);
	for (int i = 0; i < 1000; i++) {
		const float f = rng.randf();
		const double d = rng.randd();
		EXPECT_TRUE(f >= 0 && f <= 1 && d >= 0 && d <= 1);
		EXPECT_TRUE(std::isfinite(rng.randfn(0.0f, 1.0f)) && std::isfinite(rng.randfn(0.0, 1.0)));
	}
	EXPECT_EQ(rng.randf_range(2.5f, 2.5f), 2.5f);
}

TEST(RandomPCGDraws, WeightedPicks) {
	ErrorCapture capture;
	RandomPCG rng;
	Vector<float> zeros;
	zeros.push_back(0);
	zeros.push_back(0);
	zeros.push_back(0);
	EXPECT_EQ(rng.rand_weighted(zeros), -1);
	Vector<float> last;
	last.push_back(0);
	last.push_back(0);
	last.push_back(5);
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(rng.rand_weighted(last), 2);
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());
	const uint64_t state = rng.get_state();
	Vector<float> negative;
	negative.push_back(1);
	negative.push_back(-1);
	EXPECT_EQ(rng.rand_weighted(negative), -1);
	EXPECT_EQ(rng.rand_weighted(Vector<float>()), -1);
	EXPECT_EQ(rng.get_state(), state);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Weight array contains the negative value -1.000000 at index 1.",
										"Weights array is empty."}));
}

TEST(RandomPCGDraws, RandomizeKeepsTheStream) {
	RandomPCG rng(5, 77);
	rng.randomize();
	EXPECT_EQ(rng.stream, 77u);
	EXPECT_EQ(rng.increment, (77u << 1) | 1u);
}

} // namespace test_random_pcg_local
