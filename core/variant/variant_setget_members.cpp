#include "core/variant/variant_setget.h"

#include <cmath>

// Every member is a struct with the base type, the member's C++ type and a
// get/set pair; MemberForms derives the six accessor forms from it. float
// members are 32-bit components read as 64-bit floats, int members 32-bit
// components read as 64-bit integers.
namespace variant_setget_members_local {

template <typename M>
struct MemberForms {
	using B = typename M::Base;
	using T = typename M::Member;
	using S = variant_storage_t<T>;

	static B &base_of(Variant *p_base) { return const_cast<B &>(VariantInternal::get<B>(*p_base)); }

	static void setter(Variant *p_base, const Variant *p_value, bool &r_valid) {
		T member{};
		r_valid = variant_accept_element<T>(*p_value, member);
		if (r_valid) {
			M::set(base_of(p_base), member);
		}
	}
	static void getter(const Variant *p_base, Variant *r_value) {
		store_in_variant(*r_value, M::get(VariantInternal::get<B>(*p_base)));
	}
	static void validated_setter(Variant *p_base, const Variant *p_value) {
		M::set(base_of(p_base), payload_of<T>(*p_value));
	}
	static void validated_getter(const Variant *p_base, Variant *r_value) {
		const_cast<S &>(VariantInternal::get<S>(*r_value)) =
				to_variant_storage(M::get(VariantInternal::get<B>(*p_base)));
	}
	static void ptr_setter(void *p_base, const void *p_value) {
		M::set(*static_cast<B *>(p_base), ptr_arg<T>(p_value));
	}
	static void ptr_getter(const void *p_base, void *r_value) {
		store_in_ptr(r_value, M::get(*static_cast<const B *>(p_base)));
	}
};

template <typename M>
void add_member(const char *p_name) {
	using F = MemberForms<M>;
	VariantSetterGetterInfo info;
	info.setter = &F::setter;
	info.getter = &F::getter;
	info.validated_setter = &F::validated_setter;
	info.validated_getter = &F::validated_getter;
	info.ptr_setter = &F::ptr_setter;
	info.ptr_getter = &F::ptr_getter;
	info.member_type = variant_type_for<typename M::Member>();
	variant_append_member(variant_type_for<typename M::Base>(), StringName(p_name), info);
}

#define ZV_FIELD_MEMBER(m_struct, m_base, m_type, m_field)                                                             \
	struct m_struct {                                                                                                  \
		using Base = m_base;                                                                                           \
		using Member = m_type;                                                                                         \
		static Member get(const Base &p_base) { return p_base.m_field; }                                               \
		static void set(Base &p_base, Member p_value) { p_base.m_field = p_value; }                                    \
	};

ZV_FIELD_MEMBER(Vector2X, Vector2, float, x)
ZV_FIELD_MEMBER(Vector2Y, Vector2, float, y)
ZV_FIELD_MEMBER(Vector2iX, Vector2i, int32_t, x)
ZV_FIELD_MEMBER(Vector2iY, Vector2i, int32_t, y)
ZV_FIELD_MEMBER(Vector3X, Vector3, float, x)
ZV_FIELD_MEMBER(Vector3Y, Vector3, float, y)
ZV_FIELD_MEMBER(Vector3Z, Vector3, float, z)
ZV_FIELD_MEMBER(Vector3iX, Vector3i, int32_t, x)
ZV_FIELD_MEMBER(Vector3iY, Vector3i, int32_t, y)
ZV_FIELD_MEMBER(Vector3iZ, Vector3i, int32_t, z)
ZV_FIELD_MEMBER(Vector4X, Vector4, float, x)
ZV_FIELD_MEMBER(Vector4Y, Vector4, float, y)
ZV_FIELD_MEMBER(Vector4Z, Vector4, float, z)
ZV_FIELD_MEMBER(Vector4W, Vector4, float, w)
ZV_FIELD_MEMBER(Vector4iX, Vector4i, int32_t, x)
ZV_FIELD_MEMBER(Vector4iY, Vector4i, int32_t, y)
ZV_FIELD_MEMBER(Vector4iZ, Vector4i, int32_t, z)
ZV_FIELD_MEMBER(Vector4iW, Vector4i, int32_t, w)
ZV_FIELD_MEMBER(Rect2Position, Rect2, Vector2, position)
ZV_FIELD_MEMBER(Rect2Size, Rect2, Vector2, size)
ZV_FIELD_MEMBER(Rect2iPosition, Rect2i, Vector2i, position)
ZV_FIELD_MEMBER(Rect2iSize, Rect2i, Vector2i, size)
ZV_FIELD_MEMBER(AABBPosition, AABB, Vector3, position)
ZV_FIELD_MEMBER(AABBSize, AABB, Vector3, size)
ZV_FIELD_MEMBER(Transform2DX, Transform2D, Vector2, columns[0])
ZV_FIELD_MEMBER(Transform2DY, Transform2D, Vector2, columns[1])
ZV_FIELD_MEMBER(Transform2DOrigin, Transform2D, Vector2, columns[2])
ZV_FIELD_MEMBER(PlaneX, Plane, float, normal.x)
ZV_FIELD_MEMBER(PlaneY, Plane, float, normal.y)
ZV_FIELD_MEMBER(PlaneZ, Plane, float, normal.z)
ZV_FIELD_MEMBER(PlaneD, Plane, float, d)
ZV_FIELD_MEMBER(PlaneNormal, Plane, Vector3, normal)
ZV_FIELD_MEMBER(QuaternionX, Quaternion, float, x)
ZV_FIELD_MEMBER(QuaternionY, Quaternion, float, y)
ZV_FIELD_MEMBER(QuaternionZ, Quaternion, float, z)
ZV_FIELD_MEMBER(QuaternionW, Quaternion, float, w)
ZV_FIELD_MEMBER(Transform3DBasis, Transform3D, Basis, basis)
ZV_FIELD_MEMBER(Transform3DOrigin, Transform3D, Vector3, origin)
ZV_FIELD_MEMBER(ProjectionX, Projection, Vector4, columns[0])
ZV_FIELD_MEMBER(ProjectionY, Projection, Vector4, columns[1])
ZV_FIELD_MEMBER(ProjectionZ, Projection, Vector4, columns[2])
ZV_FIELD_MEMBER(ProjectionW, Projection, Vector4, columns[3])
ZV_FIELD_MEMBER(ColorR, Color, float, r)
ZV_FIELD_MEMBER(ColorG, Color, float, g)
ZV_FIELD_MEMBER(ColorB, Color, float, b)
ZV_FIELD_MEMBER(ColorA, Color, float, a)

#undef ZV_FIELD_MEMBER

// end: position + size on read; a write moves the far corner and keeps the
// position, so the size may become negative. Rect2i arithmetic wraps.
template <typename B, typename V>
struct EndMember {
	using Base = B;
	using Member = V;
	static Member get(const Base &p_base) { return p_base.position + p_base.size; }
	static void set(Base &p_base, Member p_value) { p_base.size = p_value - p_base.position; }
};

template <int COLUMN>
struct BasisColumn {
	using Base = Basis;
	using Member = Vector3;
	static Member get(const Base &p_base) { return p_base.get_column(COLUMN); }
	static void set(Base &p_base, Member p_value) {
		for (int row = 0; row < 3; row++) {
			p_base.rows[row][COLUMN] = p_value[row];
		}
	}
};

// The 8-bit channels: read rounded half away from zero and clamped to 0-255; a
// write clamps the integer first.
template <float Color::*CHANNEL>
struct Color8Bit {
	using Base = Color;
	using Member = int32_t;
	static Member get(const Base &p_base) {
		const float scaled = std::round(p_base.*CHANNEL * 255.0f);
		if (!(scaled > 0.0f)) {
			return 0;
		}
		return scaled > 255.0f ? 255 : int32_t(scaled);
	}
	static void set(Base &p_base, Member p_value) {
		p_base.*CHANNEL = float(p_value < 0 ? 0 : (p_value > 255 ? 255 : p_value)) / 255.0f;
	}
};

// The derived channels rebuild the colour from the current other components,
// all read before the write.
struct ColorH {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_h(); }
	static void set(Base &p_base, Member p_value) { p_base.set_hsv(p_value, p_base.get_s(), p_base.get_v(), p_base.a); }
};
struct ColorS {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_s(); }
	static void set(Base &p_base, Member p_value) { p_base.set_hsv(p_base.get_h(), p_value, p_base.get_v(), p_base.a); }
};
struct ColorV {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_v(); }
	static void set(Base &p_base, Member p_value) { p_base.set_hsv(p_base.get_h(), p_base.get_s(), p_value, p_base.a); }
};
struct ColorOkHslH {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_ok_hsl_h(); }
	static void set(Base &p_base, Member p_value) {
		p_base.set_ok_hsl(p_value, p_base.get_ok_hsl_s(), p_base.get_ok_hsl_l(), p_base.a);
	}
};
struct ColorOkHslS {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_ok_hsl_s(); }
	static void set(Base &p_base, Member p_value) {
		p_base.set_ok_hsl(p_base.get_ok_hsl_h(), p_value, p_base.get_ok_hsl_l(), p_base.a);
	}
};
struct ColorOkHslL {
	using Base = Color;
	using Member = float;
	static Member get(const Base &p_base) { return p_base.get_ok_hsl_l(); }
	static void set(Base &p_base, Member p_value) {
		p_base.set_ok_hsl(p_base.get_ok_hsl_h(), p_base.get_ok_hsl_s(), p_value, p_base.a);
	}
};

} // namespace variant_setget_members_local

// The catalogue in registration order: the order gives each member its index.
void Variant::register_member_setters_getters() {
	using namespace variant_setget_members_local;
	add_member<Vector2X>("x");
	add_member<Vector2Y>("y");
	add_member<Vector2iX>("x");
	add_member<Vector2iY>("y");
	add_member<Vector3X>("x");
	add_member<Vector3Y>("y");
	add_member<Vector3Z>("z");
	add_member<Vector3iX>("x");
	add_member<Vector3iY>("y");
	add_member<Vector3iZ>("z");
	add_member<Vector4X>("x");
	add_member<Vector4Y>("y");
	add_member<Vector4Z>("z");
	add_member<Vector4W>("w");
	add_member<Vector4iX>("x");
	add_member<Vector4iY>("y");
	add_member<Vector4iZ>("z");
	add_member<Vector4iW>("w");
	add_member<Rect2Position>("position");
	add_member<Rect2Size>("size");
	add_member<EndMember<Rect2, Vector2>>("end");
	add_member<Rect2iPosition>("position");
	add_member<Rect2iSize>("size");
	add_member<EndMember<Rect2i, Vector2i>>("end");
	add_member<AABBPosition>("position");
	add_member<AABBSize>("size");
	add_member<EndMember<::AABB, Vector3>>("end");
	add_member<Transform2DX>("x");
	add_member<Transform2DY>("y");
	add_member<Transform2DOrigin>("origin");
	add_member<PlaneX>("x");
	add_member<PlaneY>("y");
	add_member<PlaneZ>("z");
	add_member<PlaneD>("d");
	add_member<PlaneNormal>("normal");
	add_member<QuaternionX>("x");
	add_member<QuaternionY>("y");
	add_member<QuaternionZ>("z");
	add_member<QuaternionW>("w");
	add_member<BasisColumn<0>>("x");
	add_member<BasisColumn<1>>("y");
	add_member<BasisColumn<2>>("z");
	add_member<Transform3DBasis>("basis");
	add_member<Transform3DOrigin>("origin");
	add_member<ProjectionX>("x");
	add_member<ProjectionY>("y");
	add_member<ProjectionZ>("z");
	add_member<ProjectionW>("w");
	add_member<ColorR>("r");
	add_member<ColorG>("g");
	add_member<ColorB>("b");
	add_member<ColorA>("a");
	add_member<Color8Bit<&Color::r>>("r8");
	add_member<Color8Bit<&Color::g>>("g8");
	add_member<Color8Bit<&Color::b>>("b8");
	add_member<Color8Bit<&Color::a>>("a8");
	add_member<ColorH>("h");
	add_member<ColorS>("s");
	add_member<ColorV>("v");
	add_member<ColorOkHslH>("ok_hsl_h");
	add_member<ColorOkHslS>("ok_hsl_s");
	add_member<ColorOkHslL>("ok_hsl_l");
}
