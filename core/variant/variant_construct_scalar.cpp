// Constructors of bool, int, float, String, the vectors and the rectangles.
//
// Narrowing follows one set of rules: a double stored in a float component
// rounds to nearest; an int64 stored in an int32 component keeps its low 32
// bits; a float truncated into an int32 component gives INT32_MIN for NaN and
// out-of-range values (double_to_int32), into an int64 INT64_MIN (double_to_int64).

#include "core/variant/variant_construct_internal.h"

namespace variant_construct_scalar_local {

template <typename T>
using Copy = VariantConstructFromArgs<&variant_construct_copy<T>>;

// int and float from text: the only argument must hold a String or a StringName.
template <typename T>
struct VariantConstructFromString {
	static Variant::Type get_base_type() { return variant_type_for<T>(); }
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::STRING; }

	static T parse(const String &p_text) {
		if constexpr (std::is_same_v<T, int64_t>) {
			return p_text.to_int();
		} else {
			return p_text.to_float();
		}
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type type = p_args[0]->get_type();
		if (type != Variant::STRING && type != Variant::STRING_NAME) {
			r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::STRING;
			return;
		}
		store_in_variant(r_base, parse(p_args[0]->stringify()));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_in_variant(*r_base, parse(payload_of<String>(*p_args[0])));
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base, T(parse(*static_cast<const String *>(p_args[0]))));
	}
};

int32_t low32(int64_t p_value) {
	return static_cast<int32_t>(p_value);
}

void register_scalars() {
	add_constructor<VariantConstructNoArgs<bool>>({});
	add_constructor<Copy<bool>>({"from"});
	add_constructor<VariantConstructFromArgs<[](int64_t p_from) { return p_from != 0; }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](double p_from) { return p_from != 0.0; }>>({"from"});

	add_constructor<VariantConstructNoArgs<int64_t>>({});
	add_constructor<Copy<int64_t>>({"from"});
	add_constructor<VariantConstructFromArgs<[](double p_from) { return double_to_int64(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](bool p_from) { return int64_t(p_from ? 1 : 0); }>>({"from"});
	add_constructor<VariantConstructFromString<int64_t>>({"from"});

	add_constructor<VariantConstructNoArgs<double>>({});
	add_constructor<Copy<double>>({"from"});
	add_constructor<VariantConstructFromArgs<[](int64_t p_from) { return double(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](bool p_from) { return p_from ? 1.0 : 0.0; }>>({"from"});
	add_constructor<VariantConstructFromString<double>>({"from"});

	add_constructor<VariantConstructNoArgs<String>>({});
	add_constructor<Copy<String>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const StringName &p_from) { return String(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const NodePath &p_from) { return String(p_from); }>>({"from"});
}

void register_vectors() {
	add_constructor<VariantConstructNoArgs<Vector2>>({});
	add_constructor<Copy<Vector2>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector2i &p_from) { return Vector2(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](double p_x, double p_y) { return Vector2(float(p_x), float(p_y)); }>>(
			{"x", "y"});

	add_constructor<VariantConstructNoArgs<Vector2i>>({});
	add_constructor<Copy<Vector2i>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector2 &p_from) { return Vector2i(p_from); }>>({"from"});
	add_constructor<
			VariantConstructFromArgs<[](int64_t p_x, int64_t p_y) { return Vector2i(low32(p_x), low32(p_y)); }>>(
			{"x", "y"});

	add_constructor<VariantConstructNoArgs<Rect2>>({});
	add_constructor<Copy<Rect2>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Rect2i &p_from) {
		return Rect2(Vector2(p_from.position), Vector2(p_from.size));
	}>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector2 &p_position, const Vector2 &p_size) {
		return Rect2(p_position, p_size);
	}>>({"position", "size"});
	add_constructor<VariantConstructFromArgs<[](double p_x, double p_y, double p_width, double p_height) {
		return Rect2(float(p_x), float(p_y), float(p_width), float(p_height));
	}>>({"x", "y", "width", "height"});

	add_constructor<VariantConstructNoArgs<Rect2i>>({});
	add_constructor<Copy<Rect2i>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Rect2 &p_from) { return Rect2i(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector2i &p_position, const Vector2i &p_size) {
		return Rect2i(p_position, p_size);
	}>>({"position", "size"});
	add_constructor<VariantConstructFromArgs<[](int64_t p_x, int64_t p_y, int64_t p_width, int64_t p_height) {
		return Rect2i(low32(p_x), low32(p_y), low32(p_width), low32(p_height));
	}>>({"x", "y", "width", "height"});
}

void register_vectors_3d_4d() {
	add_constructor<VariantConstructNoArgs<Vector3>>({});
	add_constructor<Copy<Vector3>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector3i &p_from) { return Vector3(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](double p_x, double p_y, double p_z) {
		return Vector3(float(p_x), float(p_y), float(p_z));
	}>>({"x", "y", "z"});

	add_constructor<VariantConstructNoArgs<Vector3i>>({});
	add_constructor<Copy<Vector3i>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_from) { return Vector3i(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](int64_t p_x, int64_t p_y, int64_t p_z) {
		return Vector3i(low32(p_x), low32(p_y), low32(p_z));
	}>>({"x", "y", "z"});

	add_constructor<VariantConstructNoArgs<Vector4>>({});
	add_constructor<Copy<Vector4>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector4i &p_from) { return Vector4(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](double p_x, double p_y, double p_z, double p_w) {
		return Vector4(float(p_x), float(p_y), float(p_z), float(p_w));
	}>>({"x", "y", "z", "w"});

	add_constructor<VariantConstructNoArgs<Vector4i>>({});
	add_constructor<Copy<Vector4i>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector4 &p_from) { return Vector4i(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](int64_t p_x, int64_t p_y, int64_t p_z, int64_t p_w) {
		return Vector4i(low32(p_x), low32(p_y), low32(p_z), low32(p_w));
	}>>({"x", "y", "z", "w"});
}

} // namespace variant_construct_scalar_local

void register_scalar_constructors() {
	variant_construct_scalar_local::register_scalars();
	variant_construct_scalar_local::register_vectors();
	variant_construct_scalar_local::register_vectors_3d_4d();
}
