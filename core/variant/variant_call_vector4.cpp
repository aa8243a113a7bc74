// The built-in methods of Vector4 and Vector4i, in their registration order. The
// bodies are the vectors' own methods (core/math); none has a default value.

#include "core/variant/variant_method_bind.h"

void register_vector4_builtin_methods() {
	const BuiltinMethodRow vector4_rows[] = {
			{"min_axis_index", bind_method<&Vector4::min_axis_index>},
			{"max_axis_index", bind_method<&Vector4::max_axis_index>},
			{"length", bind_method<&Vector4::length>},
			{"length_squared", bind_method<&Vector4::length_squared>},
			{"abs", bind_method<&Vector4::abs>},
			{"sign", bind_method<&Vector4::sign>},
			{"floor", bind_method<&Vector4::floor>},
			{"ceil", bind_method<&Vector4::ceil>},
			{"round", bind_method<&Vector4::round>},
			{"lerp", bind_method<&Vector4::lerp>},
			{"cubic_interpolate", bind_method<&Vector4::cubic_interpolate>},
			{"cubic_interpolate_in_time", bind_method<&Vector4::cubic_interpolate_in_time>},
			{"posmod", bind_method<&Vector4::posmod>},
			{"posmodv", bind_method<&Vector4::posmodv>},
			{"snapped", bind_method<&Vector4::snapped>},
			{"snappedf", bind_method<&Vector4::snappedf>},
			{"clamp", bind_method<&Vector4::clamp>},
			{"clampf", bind_method<&Vector4::clampf>},
			{"normalized", bind_method<&Vector4::normalized>},
			{"is_normalized", bind_method<&Vector4::is_normalized>},
			{"direction_to", bind_method<&Vector4::direction_to>},
			{"distance_to", bind_method<&Vector4::distance_to>},
			{"distance_squared_to", bind_method<&Vector4::distance_squared_to>},
			{"dot", bind_method<&Vector4::dot>},
			{"inverse", bind_method<&Vector4::inverse>},
			{"is_equal_approx", bind_method<&Vector4::is_equal_approx>},
			{"is_zero_approx", bind_method<&Vector4::is_zero_approx>},
			{"is_finite", bind_method<&Vector4::is_finite>},
			{"min", bind_method<&Vector4::min>},
			{"minf", bind_method<&Vector4::minf>},
			{"max", bind_method<&Vector4::max>},
			{"maxf", bind_method<&Vector4::maxf>},
	};
	register_builtin_method_rows(vector4_rows);
	const BuiltinMethodRow vector4i_rows[] = {
			{"min_axis_index", bind_method<&Vector4i::min_axis_index>},
			{"max_axis_index", bind_method<&Vector4i::max_axis_index>},
			{"length", bind_method<&Vector4i::length>},
			{"length_squared", bind_method<&Vector4i::length_squared>},
			{"sign", bind_method<&Vector4i::sign>},
			{"abs", bind_method<&Vector4i::abs>},
			{"clamp", bind_method<&Vector4i::clamp>},
			{"clampi", bind_method<&Vector4i::clampi>},
			{"snapped", bind_method<&Vector4i::snapped>},
			{"snappedi", bind_method<&Vector4i::snappedi>},
			{"min", bind_method<&Vector4i::min>},
			{"mini", bind_method<&Vector4i::mini>},
			{"max", bind_method<&Vector4i::max>},
			{"maxi", bind_method<&Vector4i::maxi>},
			{"distance_to", bind_method<&Vector4i::distance_to>},
			{"distance_squared_to", bind_method<&Vector4i::distance_squared_to>},
	};
	register_builtin_method_rows(vector4i_rows);
}
