#pragma once

// Every Variant type except NIL and OBJECT, each with the C++ type of its value,
// as an X-macro: X(TYPE_ENUM, cpp_type). For registrations that cover the whole
// type range and treat nil and objects on their own; the user includes the
// headers of the value types.
#define ZV_VALUE_TYPES(X)                                                                                              \
	X(BOOL, bool)                                                                                                      \
	X(INT, int64_t)                                                                                                    \
	X(FLOAT, double)                                                                                                   \
	X(STRING, String)                                                                                                  \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR2I, Vector2i)                                                                                              \
	X(RECT2, Rect2)                                                                                                    \
	X(RECT2I, Rect2i)                                                                                                  \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR3I, Vector3i)                                                                                              \
	X(TRANSFORM2D, Transform2D)                                                                                        \
	X(VECTOR4, Vector4)                                                                                                \
	X(VECTOR4I, Vector4i)                                                                                              \
	X(PLANE, Plane)                                                                                                    \
	X(QUATERNION, Quaternion)                                                                                          \
	X(AABB, ::AABB)                                                                                                    \
	X(BASIS, Basis)                                                                                                    \
	X(TRANSFORM3D, Transform3D)                                                                                        \
	X(PROJECTION, Projection)                                                                                          \
	X(COLOR, Color)                                                                                                    \
	X(STRING_NAME, StringName)                                                                                         \
	X(NODE_PATH, NodePath)                                                                                             \
	X(RID, ::RID)                                                                                                      \
	X(CALLABLE, Callable)                                                                                              \
	X(SIGNAL, Signal)                                                                                                  \
	X(DICTIONARY, Dictionary)                                                                                          \
	X(ARRAY, Array)                                                                                                    \
	X(PACKED_BYTE_ARRAY, PackedByteArray)                                                                              \
	X(PACKED_INT32_ARRAY, PackedInt32Array)                                                                            \
	X(PACKED_INT64_ARRAY, PackedInt64Array)                                                                            \
	X(PACKED_FLOAT32_ARRAY, PackedFloat32Array)                                                                        \
	X(PACKED_FLOAT64_ARRAY, PackedFloat64Array)                                                                        \
	X(PACKED_STRING_ARRAY, PackedStringArray)                                                                          \
	X(PACKED_VECTOR2_ARRAY, PackedVector2Array)                                                                        \
	X(PACKED_VECTOR3_ARRAY, PackedVector3Array)                                                                        \
	X(PACKED_COLOR_ARRAY, PackedColorArray)                                                                            \
	X(PACKED_VECTOR4_ARRAY, PackedVector4Array)
