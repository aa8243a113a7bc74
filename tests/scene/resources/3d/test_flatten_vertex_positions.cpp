#include "scene/resources/3d/flatten_vertex_positions.h"

#include "core/math/vector3.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace test_flatten_vertex_positions_local {

uint32_t bits_of(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	return bits;
}

float float_of_bits(uint32_t p_bits) {
	float value;
	memcpy(&value, &p_bits, 4);
	return value;
}

TEST(FlattenVertexPositions, ComponentsFollowEachOtherBitForBit) {
	const float quiet_nan_with_payload = float_of_bits(0x7FC12345u);
	const std::vector<Vector3> positions = {
			Vector3(1, 2, 3),
			Vector3(-0.0f, std::numeric_limits<float>::infinity(), quiet_nan_with_payload),
			Vector3(-std::numeric_limits<float>::infinity(), 1e-45f, -7.5f),
	};
	const Vector<float> flat = flatten_vertex_positions(positions.data(), positions.size());
	ASSERT_EQ(flat.size(), 9);
	for (size_t i = 0; i < positions.size(); i++) {
		for (int axis = 0; axis < 3; axis++) {
			EXPECT_EQ(bits_of(flat[int64_t(i * 3 + axis)]), bits_of(positions[i][axis])) << i << "," << axis;
		}
	}
}

TEST(FlattenVertexPositions, NoPositionsReadNothingAndAllocateNothing) {
	const Vector<float> flat = flatten_vertex_positions(nullptr, 0);
	EXPECT_TRUE(flat.is_empty());
	EXPECT_EQ(flat.ptr(), nullptr);
}

TEST(FlattenVertexPositions, ResultIsNotShared) {
	const Vector3 position(1, 2, 3);
	const Vector<float> first = flatten_vertex_positions(&position, 1);
	Vector<float> second = flatten_vertex_positions(&position, 1);
	second.set(0, 9);
	EXPECT_EQ(first[0], 1.0f);
	EXPECT_NE(first.ptr(), second.ptr());
}

TEST(FlattenVertexPositions, FailedAllocationGivesEmptyArray) {
	const std::vector<Vector3> positions(64, Vector3(1, 2, 3));
	Vector<float> flat;
	ErrorCapture capture;
	{
		AllocationFailureScope failure;
		flat = flatten_vertex_positions(positions.data(), positions.size());
	}
	EXPECT_TRUE(flat.is_empty());
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back(), "Out of memory flattening vertex positions.");
}

TEST(FlattenVertexPositions, CountBeyondAnArrayIsRefused) {
	const Vector3 position;
	ErrorCapture capture;
	EXPECT_TRUE(flatten_vertex_positions(&position, UINT64_MAX / 2).is_empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Too many vertex positions to flatten."});
}

} // namespace test_flatten_vertex_positions_local
