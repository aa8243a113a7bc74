// Projection's built-in methods called by name: the static creators, the
// read-outs of one frustum, the refused ranges and the adjusted copies.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

namespace test_variant_call_projection_local {

Variant projection_static(const char *p_method, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result;
	Callable::CallError error;
	Variant::call_static_method(Variant::PROJECTION, p_method, pointers.data(), int(pointers.size()), result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

Variant projection_call(const Projection &p_base, const char *p_method, const std::vector<Variant> &p_args) {
	return call_method_case({p_base, p_method, p_args, Variant()});
}

const Projection FRUSTUM = Projection::create_frustum(-1, 1, -1, 1, 1, 100);

void expect_near_projection(const Projection &p_actual, const Projection &p_expected, const char *p_label) {
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			EXPECT_NEAR(p_actual[c][r], p_expected[c][r], 1e-5) << p_label << " column " << c << " row " << r;
		}
	}
}

TEST(VariantCallProjection, CreatorsBuildFromTheIdentity) {
	const Projection frustum = projection_static("create_frustum", {-1, 1, -1, 1, 1, 100});
	EXPECT_EQ(frustum[0].x, 1.0f);
	EXPECT_EQ(frustum[2].w, -1.0f);
	EXPECT_EQ(frustum[3].w, 0.0f);
	EXPECT_EQ(frustum[2].z, float(-101.0 / 99.0));
	EXPECT_EQ(frustum[3].z, float(-200.0 / 99.0));
	expect_near_projection(projection_static("create_perspective", {90, 1, 1, 100}), frustum, "perspective");
	expect_near_projection(projection_static("create_perspective", {90, 1, 1, 100, true}), frustum, "flipped");
	const Projection identity;
	struct IdentityCase {
		const char *method;
		std::vector<Variant> args;
	};
	const std::vector<IdentityCase> identities = {
			{"create_perspective", {90, 1, 5, 5}},
			{"create_perspective", {90, 0, 1, 100}},
			{"create_perspective", {0, 1, 1, 100}},
			{"create_for_hmd", {0, 1, 0.06, 0.12, 0.05, 1, 0.1, 100}},
	};
	ErrorCapture capture;
	for (const IdentityCase &c : identities) {
		EXPECT_TRUE(same_variant(projection_static(c.method, c.args), identity)) << c.method;
	}
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_TRUE(same_variant(projection_static("create_frustum", {1, -1, 1, -1, 1, 100}), identity));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"p_right <= p_left\" is true."});
}

TEST(VariantCallProjection, SimpleCreators) {
	const Projection depth = projection_static("create_depth_correction", {true});
	EXPECT_EQ(depth[1].y, -1.0f);
	EXPECT_DOUBLE_EQ(double(projection_call(depth, "determinant", {})), 0.5);
	EXPECT_EQ(Projection(projection_static("create_depth_correction", {false}))[1].y, 1.0f);
	const Projection atlas = projection_static("create_light_atlas_rect", {Rect2(1, 2, 3, 4)});
	EXPECT_TRUE(same_variant(
			atlas, Projection(Vector4(3, 0, 0, 0), Vector4(0, 4, 0, 0), Vector4(0, 0, 1, 0), Vector4(1, 2, 0, 1))));
	const Projection ortho = projection_static("create_orthogonal", {-1, 1, -1, 1, -1, 1});
	EXPECT_TRUE(same_variant(ortho, Projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1, 0),
											   Vector4(-0.0f, -0.0f, -0.0f, 1))));
	const Projection fit = projection_static("create_fit_aabb", {AABB(Vector3(), Vector3(2, 2, 2))});
	EXPECT_TRUE(same_variant(
			fit, Projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(-1, -1, -1, 1))));
	expect_near_projection(projection_static("create_frustum_aspect", {2, 1, Vector2(), 1, 100}), FRUSTUM, "aspect");
	EXPECT_NEAR(double(projection_static("get_fovy", {90, 1})), 90.0, 1e-4);
}

TEST(VariantCallProjection, ReadOutsOfOneFrustum) {
	run_method_cases({
			{FRUSTUM, "get_aspect", {}, 1.0},
			{FRUSTUM, "get_lod_multiplier", {}, 2.0},
			{FRUSTUM, "is_orthogonal", {}, false},
			{FRUSTUM, "get_pixels_per_meter", {1000}, 500},
			{FRUSTUM, "get_projection_plane", {6}, Plane()},
			{FRUSTUM, "get_projection_plane", {-1}, Plane()},
	});
	struct NearCase {
		const char *method;
		double expected;
	};
	const NearCase near_cases[] = {{"get_z_near", 1}, {"get_z_far", 100}, {"get_fov", 90}};
	for (const NearCase &c : near_cases) {
		EXPECT_NEAR(double(projection_call(FRUSTUM, c.method, {})), c.expected, 1e-3) << c.method;
	}
	const Vector2 half = projection_call(FRUSTUM, "get_viewport_half_extents", {});
	EXPECT_NEAR(half.x, 1, 1e-4);
	const Vector2 far_half = projection_call(FRUSTUM, "get_far_plane_half_extents", {});
	EXPECT_NEAR(far_half.y, 100, 1e-2);
	const Plane near_plane = projection_call(FRUSTUM, "get_projection_plane", {Projection::PLANE_NEAR});
	EXPECT_NEAR(near_plane.normal.z, 1, 1e-5);
	EXPECT_NEAR(near_plane.d, -1, 1e-4);
}

// A zero near-plane width has no 32-bit quotient: the result is the most
// negative 32-bit integer, reached by an explicit check rather than a cast.
TEST(VariantCallProjection, PixelsPerMeterOfADegenerateMatrix) {
	Projection flat = FRUSTUM;
	flat[2].w = 0;
	flat[3].w = 0;
	run_method_cases({{flat, "get_pixels_per_meter", {1000}, INT32_MIN}});
}

TEST(VariantCallProjection, AdjustedCopies) {
	const Projection flipped = projection_call(FRUSTUM, "flipped_y", {});
	EXPECT_EQ(flipped[1].y, -1.0f);
	EXPECT_TRUE(same_variant(projection_call(flipped, "flipped_y", {}), FRUSTUM));
	const Projection jittered = projection_call(FRUSTUM, "jitter_offseted", {Vector2(0.5, 0.25)});
	Projection expected = FRUSTUM;
	expected[3].x += 0.5f;
	expected[3].y += 0.25f;
	EXPECT_TRUE(same_variant(jittered, expected));
	const Projection adjusted = projection_call(FRUSTUM, "perspective_znear_adjusted", {5});
	EXPECT_NEAR(adjusted.get_z_far(), 100, 1e-2);
	EXPECT_NEAR(adjusted.get_z_near(), 5, 1e-4);
	expect_near_projection(FRUSTUM * Projection(projection_call(FRUSTUM, "inverse", {})), Projection(), "inverse");
	ErrorCapture capture;
	const Projection zero{Vector4(), Vector4(), Vector4(), Vector4()};
	EXPECT_TRUE(same_variant(projection_call(zero, "inverse", {}), zero));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"0.0 == r0[0]\" is true."});
}

} // namespace test_variant_call_projection_local
