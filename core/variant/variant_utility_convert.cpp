#include "core/variant/variant_utility.h"

#include "core/io/marshalls.h"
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
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/templates/rid_owner.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_type_list.h"

// Conversion to a type chosen at run time, the binary encoding and RID identifiers.

namespace variant_utility_convert_local {

// The value type's own conversion operator, never the script constructors.
template <typename T>
Variant convert_as(const Variant &p_variant) {
	return Variant(p_variant.operator T());
}

Vector<uint8_t> encode(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	if (encode_variant(p_var, nullptr, len, p_full_objects) != OK) {
		return Vector<uint8_t>();
	}
	Vector<uint8_t> bytes;
	bytes.resize(len);
	if (encode_variant(p_var, bytes.ptrw(), len, p_full_objects) != OK) {
		return Vector<uint8_t>();
	}
	return bytes;
}

Variant decode(const Vector<uint8_t> &p_bytes, bool p_allow_objects) {
	Variant value;
	if (decode_variant(value, p_bytes.ptr(), int(p_bytes.size()), nullptr, p_allow_objects) != OK) {
		return Variant();
	}
	return value;
}

} // namespace variant_utility_convert_local

Variant VariantUtilityFunctions::type_convert(const Variant &p_variant, int64_t p_type) {
	using variant_utility_convert_local::convert_as;
	const uint32_t type = uint32_t(uint64_t(p_type));
	switch (type) {
		case Variant::NIL:
			return Variant();
		case Variant::OBJECT:
			return Variant(p_variant.operator Object *());
#define ZV_CONVERT_CASE(m_type, m_cpp)                                                                                 \
	case Variant::m_type:                                                                                              \
		return convert_as<m_cpp>(p_variant);
			ZV_VALUE_TYPES(ZV_CONVERT_CASE)
#undef ZV_CONVERT_CASE
		case Variant::VARIANT_MAX:
			ERR_PRINT("Invalid type argument to type_convert(), use the TYPE_* constants. Returning the unconverted "
					  "Variant.");
			return p_variant;
		default:
			return p_variant;
	}
}

Vector<uint8_t> VariantUtilityFunctions::var_to_bytes(const Variant &p_var) {
	return variant_utility_convert_local::encode(p_var, false);
}

Variant VariantUtilityFunctions::bytes_to_var(const Vector<uint8_t> &p_arr) {
	return variant_utility_convert_local::decode(p_arr, false);
}

Vector<uint8_t> VariantUtilityFunctions::var_to_bytes_with_objects(const Variant &p_var) {
	return variant_utility_convert_local::encode(p_var, true);
}

Variant VariantUtilityFunctions::bytes_to_var_with_objects(const Vector<uint8_t> &p_arr) {
	return variant_utility_convert_local::decode(p_arr, true);
}

int64_t VariantUtilityFunctions::rid_allocate_id() {
	return int64_t(RID_AllocBase::_gen_id());
}
