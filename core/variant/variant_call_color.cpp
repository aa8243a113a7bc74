// The built-in methods of Color, in their registration order; the constructors
// from numbers and text are static.

#include "core/math/color.h"
#include "core/variant/variant_method_bind.h"

void register_color_builtin_methods() {
	const BuiltinMethodRow color_rows[] = {
			{"to_argb32", bind_method<&Color::to_argb32>},
			{"to_abgr32", bind_method<&Color::to_abgr32>},
			{"to_rgba32", bind_method<&Color::to_rgba32>},
			{"to_argb64", bind_method<&Color::to_argb64>},
			{"to_abgr64", bind_method<&Color::to_abgr64>},
			{"to_rgba64", bind_method<&Color::to_rgba64>},
			{"to_html", bind_method<&Color::to_html>, {true}},
			{"clamp", bind_method<&Color::clamp>, {Color(0, 0, 0, 0), Color(1, 1, 1, 1)}},
			{"inverted", bind_method<&Color::inverted>},
			{"lerp", bind_method<&Color::lerp>},
			{"lightened", bind_method<&Color::lightened>},
			{"darkened", bind_method<&Color::darkened>},
			{"blend", bind_method<&Color::blend>},
			{"get_luminance", bind_method<&Color::get_luminance>},
			{"srgb_to_linear", bind_method<&Color::srgb_to_linear>},
			{"linear_to_srgb", bind_method<&Color::linear_to_srgb>},
			{"is_equal_approx", bind_method<&Color::is_equal_approx>},
			{"hex", bind_static<Variant::COLOR, &Color::hex>},
			{"hex64", bind_static<Variant::COLOR, &Color::hex64>},
			{"html", bind_static<Variant::COLOR, &Color::html>},
			{"html_is_valid", bind_static<Variant::COLOR, &Color::html_is_valid>},
			{"from_string", bind_static<Variant::COLOR, &Color::from_string>},
			{"from_hsv", bind_static<Variant::COLOR, &Color::from_hsv>, {1.0}},
			{"from_ok_hsl", bind_static<Variant::COLOR, &Color::from_ok_hsl>, {1.0}},
			{"from_rgbe9995", bind_static<Variant::COLOR, &Color::from_rgbe9995>},
			{"from_rgba8", bind_static<Variant::COLOR, &Color::from_rgba8>, {255}},
	};
	register_builtin_method_rows(color_rows);
}
