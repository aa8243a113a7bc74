// Interface functions that hand a library a pointer to one element of a
// packed array. An index that is negative, past the end, or into an array
// without a buffer gives null. The writable form makes the buffer unique
// first (copy on write), so writes never reach another holder's copy.
//
// The read-only form only reads the buffer's header and offsets by the element
// size, so arrays whose elements have one size share one function, typed by a
// stand-in element of that size and answering an untyped pointer.

#include "core/extension/zvextension.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"

namespace zvextension_interface_packed_arrays_local {

template <typename T>
T *element(void *p_self, ZVExtensionInt p_index) {
	Vector<T> &self = *static_cast<Vector<T> *>(p_self);
	if (p_index < 0 || self.ptr() == nullptr || p_index >= self.size()) {
		return nullptr;
	}
	return self.ptrw() + p_index;
}

template <typename T>
const void *element_const(const void *p_self, ZVExtensionInt p_index) {
	const Vector<T> &self = *static_cast<const Vector<T> *>(p_self);
	if (p_index < 0 || self.ptr() == nullptr || p_index >= self.size()) {
		return nullptr;
	}
	return self.ptr() + p_index;
}

static_assert(sizeof(float) == sizeof(int32_t));
static_assert(sizeof(double) == sizeof(int64_t) && sizeof(String) == sizeof(int64_t) &&
			  sizeof(Vector2) == sizeof(int64_t));
static_assert(sizeof(Vector4) == sizeof(Color));
static_assert(sizeof(Vector3) == 12);

} // namespace zvextension_interface_packed_arrays_local

void zvextension_register_packed_array_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_packed_arrays_local::m_function))
	ZV_REGISTER("packed_byte_array_operator_index", element<uint8_t>);
	ZV_REGISTER("packed_byte_array_operator_index_const", element_const<uint8_t>);
	ZV_REGISTER("packed_color_array_operator_index", element<Color>);
	ZV_REGISTER("packed_color_array_operator_index_const", element_const<Color>);
	ZV_REGISTER("packed_float32_array_operator_index", element<float>);
	ZV_REGISTER("packed_float32_array_operator_index_const", element_const<int32_t>);
	ZV_REGISTER("packed_float64_array_operator_index", element<double>);
	ZV_REGISTER("packed_float64_array_operator_index_const", element_const<int64_t>);
	ZV_REGISTER("packed_int32_array_operator_index", element<int32_t>);
	ZV_REGISTER("packed_int32_array_operator_index_const", element_const<int32_t>);
	ZV_REGISTER("packed_int64_array_operator_index", element<int64_t>);
	ZV_REGISTER("packed_int64_array_operator_index_const", element_const<int64_t>);
	ZV_REGISTER("packed_string_array_operator_index", element<String>);
	ZV_REGISTER("packed_string_array_operator_index_const", element_const<int64_t>);
	ZV_REGISTER("packed_vector2_array_operator_index", element<Vector2>);
	ZV_REGISTER("packed_vector2_array_operator_index_const", element_const<int64_t>);
	ZV_REGISTER("packed_vector3_array_operator_index", element<Vector3>);
	ZV_REGISTER("packed_vector3_array_operator_index_const", element_const<Vector3>);
	ZV_REGISTER("packed_vector4_array_operator_index", element<Vector4>);
	ZV_REGISTER("packed_vector4_array_operator_index_const", element_const<Color>);
#undef ZV_REGISTER
}
