// The built-in methods of Rect2 and Rect2i, in their registration order. The
// bodies are the rectangles' own methods (core/math); only Rect2.intersects has a
// default value (borders excluded).

#include "core/variant/variant_method_bind.h"

void register_rect2_builtin_methods() {
	const BuiltinMethodRow rect2_rows[] = {
			{"get_center", bind_method<&Rect2::get_center>},
			{"get_area", bind_method<&Rect2::get_area>},
			{"has_area", bind_method<&Rect2::has_area>},
			{"has_point", bind_method<&Rect2::has_point>},
			{"is_equal_approx", bind_method<&Rect2::is_equal_approx>},
			{"is_finite", bind_method<&Rect2::is_finite>},
			{"intersects", bind_method<&Rect2::intersects>, {false}},
			{"encloses", bind_method<&Rect2::encloses>},
			{"intersection", bind_method<&Rect2::intersection>},
			{"merge", bind_method<&Rect2::merge>},
			{"expand", bind_method<&Rect2::expand>},
			{"get_support", bind_method<&Rect2::get_support>},
			{"grow", bind_method<&Rect2::grow>},
			{"grow_side", bind_method<&Rect2::grow_side>},
			{"grow_individual", bind_method<&Rect2::grow_individual>},
			{"abs", bind_method<&Rect2::abs>},
	};
	register_builtin_method_rows(rect2_rows);
	const BuiltinMethodRow rect2i_rows[] = {
			{"get_center", bind_method<&Rect2i::get_center>},
			{"get_area", bind_method<&Rect2i::get_area>},
			{"has_area", bind_method<&Rect2i::has_area>},
			{"has_point", bind_method<&Rect2i::has_point>},
			{"intersects", bind_method<&Rect2i::intersects>},
			{"encloses", bind_method<&Rect2i::encloses>},
			{"intersection", bind_method<&Rect2i::intersection>},
			{"merge", bind_method<&Rect2i::merge>},
			{"expand", bind_method<&Rect2i::expand>},
			{"grow", bind_method<&Rect2i::grow>},
			{"grow_side", bind_method<&Rect2i::grow_side>},
			{"grow_individual", bind_method<&Rect2i::grow_individual>},
			{"abs", bind_method<&Rect2i::abs>},
	};
	register_builtin_method_rows(rect2i_rows);
}
