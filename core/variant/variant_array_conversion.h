#pragma once

// Builds an Array or packed array from a Variant holding another array type,
// element by element through the single-value conversions; every other type
// gives an empty container. For callers that test for the target type
// themselves, to share it when it matches.

#include "core/variant/array.h"
#include "core/variant/variant.h"

template <typename T>
T convert_from_array_like(const Variant &p_variant);

extern template Array convert_from_array_like<Array>(const Variant &);
extern template PackedByteArray convert_from_array_like<PackedByteArray>(const Variant &);
extern template PackedInt32Array convert_from_array_like<PackedInt32Array>(const Variant &);
extern template PackedInt64Array convert_from_array_like<PackedInt64Array>(const Variant &);
extern template PackedFloat32Array convert_from_array_like<PackedFloat32Array>(const Variant &);
extern template PackedFloat64Array convert_from_array_like<PackedFloat64Array>(const Variant &);
extern template PackedStringArray convert_from_array_like<PackedStringArray>(const Variant &);
extern template PackedVector2Array convert_from_array_like<PackedVector2Array>(const Variant &);
extern template PackedVector3Array convert_from_array_like<PackedVector3Array>(const Variant &);
extern template PackedColorArray convert_from_array_like<PackedColorArray>(const Variant &);
extern template PackedVector4Array convert_from_array_like<PackedVector4Array>(const Variant &);
