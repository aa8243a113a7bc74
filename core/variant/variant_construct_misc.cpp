// Constructors of Color, StringName, NodePath and RID.
//
// A colour code is an HTML code or else a colour name; an unknown name is
// reported by Color::named and gives opaque black. RID from an object asks a
// live object for its RID; a freed object gives RID 0.

#include "core/variant/variant_construct_internal.h"

namespace variant_construct_misc_local {

template <typename T>
using Copy = VariantConstructFromArgs<&variant_construct_copy<T>>;

Color color_with_alpha(const Color &p_from, double p_alpha) {
	return Color(p_from.r, p_from.g, p_from.b, float(p_alpha));
}

void register_colors() {
	add_constructor<VariantConstructNoArgs<Color>>({});
	add_constructor<Copy<Color>>({"from"});
	add_constructor<VariantConstructFromArgs<&color_with_alpha>>({"from", "alpha"});
	add_constructor<VariantConstructFromArgs<[](double p_r, double p_g, double p_b) {
		return Color(float(p_r), float(p_g), float(p_b));
	}>>({"r", "g", "b"});
	add_constructor<VariantConstructFromArgs<[](double p_r, double p_g, double p_b, double p_a) {
		return Color(float(p_r), float(p_g), float(p_b), float(p_a));
	}>>({"r", "g", "b", "a"});
	add_constructor<VariantConstructFromArgs<[](const String &p_code) { return Color::from_code(p_code); }>>({"code"});
	add_constructor<VariantConstructFromArgs<[](const String &p_code, double p_alpha) {
		return color_with_alpha(Color::from_code(p_code), p_alpha);
	}>>({"code", "alpha"});
}

void register_names_and_handles() {
	add_constructor<VariantConstructNoArgs<StringName>>({});
	add_constructor<Copy<StringName>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const String &p_from) { return StringName(p_from); }>>({"from"});

	add_constructor<VariantConstructNoArgs<NodePath>>({});
	add_constructor<Copy<NodePath>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const String &p_from) { return NodePath(p_from); }>>({"from"});

	add_constructor<VariantConstructNoArgs<RID>>({});
	add_constructor<Copy<RID>>({"from"});
}

} // namespace variant_construct_misc_local

void register_misc_constructors() {
	variant_construct_misc_local::register_colors();
	variant_construct_misc_local::register_names_and_handles();
}
