#include "core/templates/hashfuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace test_hashfuncs_local {

uint32_t float_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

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

TEST(HashFuncs, FloatHashNormalisesZeroAndNaN) {
	EXPECT_EQ(hash_float_murmur3(-0.0f), hash_float_murmur3(0.0f));
	EXPECT_EQ(hash_float_murmur3(0.0f, 7), hash_murmur3_one_32(0, 7));
	EXPECT_EQ(hash_float_murmur3(float_from_bits(0xFFC00001)), hash_float_murmur3(float_from_bits(0x7F800001)));
	EXPECT_EQ(hash_float_murmur3(float_from_bits(0x7F800001)), hash_murmur3_one_32(0x7FC00000));
	EXPECT_EQ(hash_float_murmur3(1.5f, 3), hash_murmur3_one_32(float_bits(1.5f), 3));
	EXPECT_NE(hash_float_murmur3(1.0f), hash_float_murmur3(-1.0f));
}

TEST(HashFuncs, DoubleHashNormalisesZeroAndNaN) {
	EXPECT_EQ(hash_double_murmur3(-0.0), hash_double_murmur3(0.0));
	// Two steps of the 64-bit zero from the usual seed.
	EXPECT_EQ(hash_double_murmur3(0.0), 0x208CCBEEu);
	EXPECT_EQ(hash_double_murmur3(double_from_bits(0xFFF0000000000001)), hash_murmur3_one_64(0x7FF8000000000000));
	EXPECT_EQ(hash_double_murmur3(std::numeric_limits<double>::quiet_NaN()),
			  hash_double_murmur3(double_from_bits(0x7FF0000000000002)));
	const double value = 2.5;
	uint64_t bits;
	memcpy(&bits, &value, sizeof(bits));
	EXPECT_EQ(hash_double_murmur3(value, 9),
			  hash_murmur3_one_32(uint32_t(bits >> 32), hash_murmur3_one_32(uint32_t(bits), 9)));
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
	EXPECT_EQ(hash_buffer_murmur3(nullptr, 0, 0x7F07C65), hash_fmix32(0x7F07C65));
}

} // namespace test_hashfuncs_local
