#include "core/templates/hashfuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace test_hashfuncs_local {

float float_from_bits(uint32_t p_bits) {
	float value;
	memcpy(&value, &p_bits, sizeof(value));
	return value;
}

double double_from_bits(uint64_t p_bits) {
	double value;
	memcpy(&value, &p_bits, sizeof(value));
	return value;
}

// Hashes are stored-data contracts: the values are pinned as computed once from
// the MurmurHash3 x86 32-bit block step and finaliser, from the seed 0x7F07C65.
TEST(HashFuncs, FloatHashNormalisesZeroAndNaN) {
	EXPECT_EQ(hash_float_murmur3(0.0f), 0x3413905Au);
	EXPECT_EQ(hash_float_murmur3(-0.0f), 0x3413905Au);
	EXPECT_EQ(hash_float_murmur3(0.0f, 7), 0xE658CB64u);
	EXPECT_EQ(hash_float_murmur3(float_from_bits(0xFFC00001)), 0x22AFA5CCu);
	EXPECT_EQ(hash_float_murmur3(float_from_bits(0x7F800001)), 0x22AFA5CCu);
	EXPECT_EQ(hash_float_murmur3(1.5f, 3), 0xD01AD881u);
	EXPECT_EQ(hash_float_murmur3(1.0f), 0x504BB715u);
	EXPECT_EQ(hash_float_murmur3(-1.0f), 0x084BD36Cu);
}

TEST(HashFuncs, DoubleHashNormalisesZeroAndNaN) {
	// Two steps of the 64-bit zero from the usual seed.
	EXPECT_EQ(hash_double_murmur3(0.0), 0x208CCBEEu);
	EXPECT_EQ(hash_double_murmur3(-0.0), 0x208CCBEEu);
	EXPECT_EQ(hash_double_murmur3(double_from_bits(0xFFF0000000000001)), 0x39E15A8Au);
	EXPECT_EQ(hash_double_murmur3(std::numeric_limits<double>::quiet_NaN()), 0x39E15A8Au);
	EXPECT_EQ(hash_double_murmur3(double_from_bits(0x7FF0000000000002)), 0x39E15A8Au);
	EXPECT_EQ(hash_double_murmur3(2.5, 9), 0xA551D1B1u);
}

TEST(HashFuncs, BufferHashMatchesPublishedMurmur3) {
	const struct {
		const char *text;
		uint32_t seed;
		uint32_t hash;
	} cases[] = {
			{"", 0, 0},
			{"", 1, 0x514E28B7},
			{"abc", 0, 0xB3DD93FA},
			{"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(hash_buffer_murmur3(c.text, int(strlen(c.text)), c.seed), c.hash) << c.text;
	}
	// Zero bytes: the finalisation of the seed alone.
	EXPECT_EQ(hash_buffer_murmur3(nullptr, 0, 0x7F07C65), 0xA38161AFu);
	EXPECT_EQ(hash_fmix32(0x7F07C65), 0xA38161AFu);
}

} // namespace test_hashfuncs_local
