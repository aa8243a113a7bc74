#pragma once

// Lets GoogleTest print the math value types in their text form in failure messages.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/string/ustring.h"

#include <ostream>

#define ZV_MATH_PRINT_TO(m_type)                                                                                       \
	inline void PrintTo(const m_type &p_value, std::ostream *p_stream) {                                               \
		*p_stream << String(p_value).utf8().get_data();                                                                \
	}

ZV_MATH_PRINT_TO(Vector2)
ZV_MATH_PRINT_TO(Vector2i)
ZV_MATH_PRINT_TO(Vector3)
ZV_MATH_PRINT_TO(Vector3i)
ZV_MATH_PRINT_TO(Vector4)
ZV_MATH_PRINT_TO(Vector4i)
ZV_MATH_PRINT_TO(Rect2)
ZV_MATH_PRINT_TO(Rect2i)
ZV_MATH_PRINT_TO(Plane)
ZV_MATH_PRINT_TO(Quaternion)
ZV_MATH_PRINT_TO(AABB)
ZV_MATH_PRINT_TO(Basis)
ZV_MATH_PRINT_TO(Transform2D)
ZV_MATH_PRINT_TO(Transform3D)
ZV_MATH_PRINT_TO(Projection)

#undef ZV_MATH_PRINT_TO

// Every channel at full float precision: the text form rounds.
inline void PrintTo(const Color &p_color, std::ostream *p_stream) {
	*p_stream << "(" << p_color.r << ", " << p_color.g << ", " << p_color.b << ", " << p_color.a << ")";
}
