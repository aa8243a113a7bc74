// The tagged JSON form of engine values: from_native writes any value as
// null, bools, numbers, strings, arrays and string-keyed dictionaries, with
// prefixes ("i:", "f:", "s:", "sn:", "np:") and {"type": ..., "args": ...}
// dictionaries for what JSON cannot express; to_native reads it back.
// Objects pass only with the caller's flag: rebuilding them instantiates
// classes and loads scripts, so untrusted data must never set it.

#include "core/io/json.h"

#include "core/io/resource_loader.h"
#include "core/math/aabb.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cmath>
#include <limits>

namespace json_native_local {

const char *const TOO_DEEP = "Variant is too deep. Bailing.";

// Up to 16 components of a fixed-size math value, in their tagged order.
struct Components {
	double values[16] = {};
	int count = 0;
	void add(double p_value) { values[count++] = p_value; }
	void add2(const Vector2 &p_v) {
		add(p_v.x);
		add(p_v.y);
	}
	void add3(const Vector3 &p_v) {
		add(p_v.x);
		add(p_v.y);
		add(p_v.z);
	}
	void add4(const Vector4 &p_v) {
		add(p_v.x);
		add(p_v.y);
		add(p_v.z);
		add(p_v.w);
	}
	void add_basis(const Basis &p_basis) {
		for (int column = 0; column < 3; column++) {
			add3(Vector3(p_basis.rows[0][column], p_basis.rows[1][column], p_basis.rows[2][column]));
		}
	}
};

bool is_integer_type(Variant::Type p_type) {
	return p_type == Variant::VECTOR2I || p_type == Variant::RECT2I || p_type == Variant::VECTOR3I ||
		   p_type == Variant::VECTOR4I;
}

// The component count of a fixed-size math type or Color, 0 for any other type.
int component_count(Variant::Type p_type) {
	switch (p_type) {
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
			return 2;
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
			return 3;
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::COLOR:
			return 4;
		case Variant::TRANSFORM2D:
		case Variant::AABB:
			return 6;
		case Variant::BASIS:
			return 9;
		case Variant::TRANSFORM3D:
			return 12;
		case Variant::PROJECTION:
			return 16;
		default:
			return 0;
	}
}

Components components_of(const Variant &p_value) {
	Components c;
	switch (p_value.get_type()) {
		case Variant::VECTOR2:
			c.add2(p_value);
			break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_value;
			c.add2(Vector2(v.x, v.y));
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_value;
			c.add2(r.position);
			c.add2(r.size);
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_value;
			c.add2(Vector2(r.position.x, r.position.y));
			c.add2(Vector2(r.size.x, r.size.y));
		} break;
		case Variant::VECTOR3:
			c.add3(p_value);
			break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_value;
			c.add3(Vector3(v.x, v.y, v.z));
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			for (const Vector2 &column : t.columns) {
				c.add2(column);
			}
		} break;
		case Variant::VECTOR4:
			c.add4(p_value);
			break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_value;
			c.add4(Vector4(v.x, v.y, v.z, v.w));
		} break;
		case Variant::PLANE: {
			const Plane p = p_value;
			c.add3(p.normal);
			c.add(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_value;
			c.add4(Vector4(q.x, q.y, q.z, q.w));
		} break;
		case Variant::AABB: {
			const ::AABB box = p_value;
			c.add3(box.position);
			c.add3(box.size);
		} break;
		case Variant::BASIS:
			c.add_basis(p_value);
			break;
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_value;
			c.add_basis(t.basis);
			c.add3(t.origin);
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_value;
			for (const Vector4 &column : p.columns) {
				c.add4(column);
			}
		} break;
		case Variant::COLOR: {
			const Color color = p_value;
			c.add4(Vector4(color.r, color.g, color.b, color.a));
		} break;
		default:
			break;
	}
	return c;
}

Basis basis_from(const double *p_c) {
	Basis basis;
	for (int column = 0; column < 3; column++) {
		for (int row = 0; row < 3; row++) {
			basis.rows[row][column] = real_t(p_c[column * 3 + row]);
		}
	}
	return basis;
}

Variant value_from_components(Variant::Type p_type, const double *p_c) {
	switch (p_type) {
		case Variant::VECTOR2:
			return Vector2(p_c[0], p_c[1]);
		case Variant::RECT2:
			return Rect2(p_c[0], p_c[1], p_c[2], p_c[3]);
		case Variant::VECTOR3:
			return Vector3(p_c[0], p_c[1], p_c[2]);
		case Variant::TRANSFORM2D: {
			Transform2D t;
			for (int i = 0; i < 3; i++) {
				t.columns[i] = Vector2(p_c[i * 2], p_c[i * 2 + 1]);
			}
			return t;
		}
		case Variant::VECTOR4:
			return Vector4(p_c[0], p_c[1], p_c[2], p_c[3]);
		case Variant::PLANE:
			return Plane(Vector3(p_c[0], p_c[1], p_c[2]), p_c[3]);
		case Variant::QUATERNION:
			return Quaternion(p_c[0], p_c[1], p_c[2], p_c[3]);
		case Variant::AABB:
			return ::AABB(Vector3(p_c[0], p_c[1], p_c[2]), Vector3(p_c[3], p_c[4], p_c[5]));
		case Variant::BASIS:
			return basis_from(p_c);
		case Variant::TRANSFORM3D:
			return Transform3D(basis_from(p_c), Vector3(p_c[9], p_c[10], p_c[11]));
		case Variant::PROJECTION: {
			Projection p;
			for (int i = 0; i < 4; i++) {
				p.columns[i] = Vector4(p_c[i * 4], p_c[i * 4 + 1], p_c[i * 4 + 2], p_c[i * 4 + 3]);
			}
			return p;
		}
		default:
			return Color(p_c[0], p_c[1], p_c[2], p_c[3]);
	}
}

Variant int_value_from_components(Variant::Type p_type, const int32_t *p_c) {
	switch (p_type) {
		case Variant::VECTOR2I:
			return Vector2i(p_c[0], p_c[1]);
		case Variant::RECT2I:
			return Rect2i(p_c[0], p_c[1], p_c[2], p_c[3]);
		case Variant::VECTOR3I:
			return Vector3i(p_c[0], p_c[1], p_c[2]);
		default:
			return Vector4i(p_c[0], p_c[1], p_c[2], p_c[3]);
	}
}

Dictionary tagged(const String &p_type) {
	Dictionary result;
	result["type"] = p_type;
	return result;
}

} // namespace json_native_local

using namespace json_native_local;

namespace json_native_local {

// The flattened elements of a packed array, or false for another type.
bool packed_args(const Variant &p_value, Array &r_args) {
	switch (p_value.get_type()) {
		case Variant::PACKED_BYTE_ARRAY:
			for (uint8_t v : PackedByteArray(p_value)) {
				r_args.push_back(int64_t(v));
			}
			return true;
		case Variant::PACKED_INT32_ARRAY:
			for (int32_t v : PackedInt32Array(p_value)) {
				r_args.push_back(int64_t(v));
			}
			return true;
		case Variant::PACKED_INT64_ARRAY:
			for (int64_t v : PackedInt64Array(p_value)) {
				r_args.push_back(v);
			}
			return true;
		case Variant::PACKED_FLOAT32_ARRAY:
			for (float v : PackedFloat32Array(p_value)) {
				r_args.push_back(double(v));
			}
			return true;
		case Variant::PACKED_FLOAT64_ARRAY:
			for (double v : PackedFloat64Array(p_value)) {
				r_args.push_back(v);
			}
			return true;
		case Variant::PACKED_STRING_ARRAY:
			for (const String &v : PackedStringArray(p_value)) {
				r_args.push_back(v);
			}
			return true;
		case Variant::PACKED_VECTOR2_ARRAY:
			for (const Vector2 &v : PackedVector2Array(p_value)) {
				r_args.push_back(double(v.x));
				r_args.push_back(double(v.y));
			}
			return true;
		case Variant::PACKED_VECTOR3_ARRAY:
			for (const Vector3 &v : PackedVector3Array(p_value)) {
				r_args.push_back(double(v.x));
				r_args.push_back(double(v.y));
				r_args.push_back(double(v.z));
			}
			return true;
		case Variant::PACKED_COLOR_ARRAY:
			for (const Color &v : PackedColorArray(p_value)) {
				r_args.push_back(double(v.r));
				r_args.push_back(double(v.g));
				r_args.push_back(double(v.b));
				r_args.push_back(double(v.a));
			}
			return true;
		case Variant::PACKED_VECTOR4_ARRAY:
			for (const Vector4 &v : PackedVector4Array(p_value)) {
				r_args.push_back(double(v.x));
				r_args.push_back(double(v.y));
				r_args.push_back(double(v.z));
				r_args.push_back(double(v.w));
			}
			return true;
		default:
			return false;
	}
}

int packed_stride(Variant::Type p_type) {
	switch (p_type) {
		case Variant::PACKED_VECTOR2_ARRAY:
			return 2;
		case Variant::PACKED_VECTOR3_ARRAY:
			return 3;
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
			return 4;
		default:
			return 1;
	}
}

template <typename T, typename F>
Variant fill_packed(const Array &p_args, int p_stride, F p_element) {
	Vector<T> packed;
	packed.resize(p_args.size() / p_stride);
	T *to = packed.ptrw();
	for (int i = 0; i < packed.size(); i++) {
		to[i] = p_element(i * p_stride);
	}
	return packed;
}

Variant packed_from_args(Variant::Type p_type, const Array &p_args) {
	const auto f = [&](int p_i) { return real_t(double(p_args[p_i])); };
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return fill_packed<uint8_t>(p_args, 1, [&](int p_i) { return uint8_t(int64_t(p_args[p_i])); });
		case Variant::PACKED_INT32_ARRAY:
			return fill_packed<int32_t>(p_args, 1, [&](int p_i) { return int32_t(p_args[p_i]); });
		case Variant::PACKED_INT64_ARRAY:
			return fill_packed<int64_t>(p_args, 1, [&](int p_i) { return int64_t(p_args[p_i]); });
		case Variant::PACKED_FLOAT32_ARRAY:
			return fill_packed<float>(p_args, 1, [&](int p_i) { return float(p_args[p_i]); });
		case Variant::PACKED_FLOAT64_ARRAY:
			return fill_packed<double>(p_args, 1, [&](int p_i) { return double(p_args[p_i]); });
		case Variant::PACKED_STRING_ARRAY:
			return fill_packed<String>(p_args, 1, [&](int p_i) { return String(p_args[p_i]); });
		case Variant::PACKED_VECTOR2_ARRAY:
			return fill_packed<Vector2>(p_args, 2, [&](int p_i) { return Vector2(f(p_i), f(p_i + 1)); });
		case Variant::PACKED_VECTOR3_ARRAY:
			return fill_packed<Vector3>(p_args, 3, [&](int p_i) { return Vector3(f(p_i), f(p_i + 1), f(p_i + 2)); });
		case Variant::PACKED_COLOR_ARRAY:
			return fill_packed<Color>(p_args, 4, [&](int p_i) {
				return Color(float(p_args[p_i]), float(p_args[p_i + 1]), float(p_args[p_i + 2]),
							 float(p_args[p_i + 3]));
			});
		default:
			return fill_packed<Vector4>(p_args, 4,
										[&](int p_i) { return Vector4(f(p_i), f(p_i + 1), f(p_i + 2), f(p_i + 3)); });
	}
}

// Writes a typed container's element, key or value type under p_key.
bool encode_container_type(Dictionary &r_dictionary, const char *p_key, Variant::Type p_builtin,
						   const StringName &p_class_name, const Variant &p_script, bool p_full_objects) {
	if (p_builtin == Variant::NIL) {
		return true;
	}
	if (p_script.get_type() != Variant::NIL) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		const Object *script = p_script.get_validated_object();
		const Resource *resource = Object::cast_to<Resource>(script);
		const String path = resource ? resource->get_path() : String();
		ERR_FAIL_COND_V_MSG(!path.begins_with("res://"), false,
							"Failed to encode a path to a custom script for a container type.");
		r_dictionary[p_key] = path;
	} else if (p_class_name != StringName()) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		r_dictionary[p_key] = String(p_class_name);
	} else {
		r_dictionary[p_key] = Variant::get_type_name(p_builtin);
	}
	return true;
}

struct ContainerType {
	Variant::Type builtin = Variant::NIL;
	StringName class_name;
};

// Reads a typed container's element, key or value type from p_key.
bool decode_container_type(const Dictionary &p_dictionary, const char *p_key, ContainerType &r_type,
						   bool p_allow_objects) {
	const Variant *value = p_dictionary.getptr(p_key);
	if (!value) {
		return true;
	}
	const String text = *value;
	const Variant::Type builtin = Variant::get_type_by_name(text);
	if (builtin != Variant::VARIANT_MAX && builtin != Variant::OBJECT) {
		r_type.builtin = builtin;
		return true;
	}
	if (ClassDB::class_exists(text)) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		r_type.builtin = Variant::OBJECT;
		r_type.class_name = text;
		return true;
	}
	if (text.begins_with("res://")) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		ERR_FAIL_COND_V_MSG(!ResourceLoader::exists(text, "Script"), false,
							vformat("Invalid script path \"%s\".", text));
		ERR_FAIL_V_MSG(false, vformat("Can't load script at path \"%s\".", text));
	}
	ERR_FAIL_V_MSG(false, vformat("Invalid type \"%s\".", text));
}

} // namespace json_native_local

Variant JSON::from_native(const Variant &p_variant, bool p_full_objects) {
	return _from_native(p_variant, p_full_objects, 0);
}

Variant JSON::to_native(const Variant &p_json, bool p_allow_objects) {
	return _to_native(p_json, p_allow_objects, 0);
}

Variant JSON::_from_native(const Variant &p_variant, bool p_full_objects, int p_depth) {
	const Variant::Type type = p_variant.get_type();
	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_variant;
		case Variant::INT:
			return "i:" + String(p_variant);
		case Variant::FLOAT: {
			const double value = p_variant;
			if (std::isnan(value)) {
				return "f:nan";
			}
			if (std::isinf(value)) {
				return value > 0 ? "f:inf" : "f:-inf";
			}
			return "f:" + String(p_variant);
		}
		case Variant::STRING:
			return "s:" + String(p_variant);
		case Variant::STRING_NAME:
			return "sn:" + String(p_variant);
		case Variant::NODE_PATH:
			return "np:" + String(p_variant);
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			return tagged(Variant::get_type_name(type));
		case Variant::OBJECT:
			return _object_from_native(p_variant, p_full_objects, p_depth);
		case Variant::DICTIONARY:
			return _dictionary_from_native(p_variant, p_full_objects, p_depth);
		case Variant::ARRAY:
			return _array_from_native(p_variant, p_full_objects, p_depth);
		default:
			break;
	}
	Dictionary result = tagged(Variant::get_type_name(type));
	Array args;
	if (component_count(type) > 0) {
		const Components c = components_of(p_variant);
		for (int i = 0; i < c.count; i++) {
			args.push_back(is_integer_type(type) ? Variant(int64_t(c.values[i])) : Variant(c.values[i]));
		}
	} else if (!packed_args(p_variant, args)) {
		ERR_FAIL_V_MSG(Variant(), vformat("Unhandled Variant type \"%s\".", Variant::get_type_name(type)));
	}
	result["args"] = args;
	return result;
}

Variant JSON::_object_from_native(const Variant &p_variant, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_full_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, Variant(), TOO_DEEP);
	const Object *object = p_variant.get_validated_object();
	if (!object) {
		return Variant();
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(object->get_class_name()), Variant());
	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	Array props;
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		props.push_back(String(property.name));
		if (property.name == "script") {
			const Resource *script = Object::cast_to<Resource>(object->get_script().get_validated_object());
			if (script) {
				ERR_FAIL_COND_V_MSG(!script->get_path().begins_with("res://"), Variant(),
									"Failed to encode a path to a custom script.");
				props.push_back(_from_native(script->get_path(), p_full_objects, p_depth + 1));
			} else {
				props.push_back(Variant());
			}
			continue;
		}
		props.push_back(_from_native(object->get(property.name), p_full_objects, p_depth + 1));
	}
	Dictionary result = tagged(object->get_class_name());
	result["props"] = props;
	return result;
}

Variant JSON::_dictionary_from_native(const Dictionary &p_dictionary, bool p_full_objects, int p_depth) {
	Dictionary result = tagged("Dictionary");
	if (!encode_container_type(result, "key_type", Variant::Type(p_dictionary.get_typed_key_builtin()),
							   p_dictionary.get_typed_key_class_name(), Variant(), p_full_objects) ||
		!encode_container_type(result, "value_type", Variant::Type(p_dictionary.get_typed_value_builtin()),
							   p_dictionary.get_typed_value_class_name(), Variant(), p_full_objects)) {
		return Variant();
	}
	Array args;
	result["args"] = args;
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, result, TOO_DEEP);
	const Array keys = p_dictionary.keys();
	for (int i = 0; i < keys.size(); i++) {
		args.push_back(_from_native(keys[i], p_full_objects, p_depth + 1));
		args.push_back(_from_native(p_dictionary[keys[i]], p_full_objects, p_depth + 1));
	}
	return result;
}

Variant JSON::_array_from_native(const Array &p_array, bool p_full_objects, int p_depth) {
	Array args;
	Variant result = args;
	if (p_array.is_typed()) {
		Dictionary typed = tagged("Array");
		if (!encode_container_type(typed, "elem_type", p_array.get_typed_builtin(), p_array.get_typed_class_name(),
								   Variant(), p_full_objects)) {
			return Variant();
		}
		typed["args"] = args;
		result = typed;
	}
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, result, TOO_DEEP);
	for (int i = 0; i < p_array.size(); i++) {
		args.push_back(_from_native(p_array[i], p_full_objects, p_depth + 1));
	}
	return result;
}

Variant JSON::_to_native(const Variant &p_json, bool p_allow_objects, int p_depth) {
	switch (p_json.get_type()) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_json;
		case Variant::STRING:
			return _string_to_native(p_json);
		case Variant::ARRAY: {
			const Array source = p_json;
			Array result;
			ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, result, TOO_DEEP);
			result.resize(source.size());
			for (int i = 0; i < source.size(); i++) {
				result[i] = _to_native(source[i], p_allow_objects, p_depth + 1);
			}
			return result;
		}
		case Variant::DICTIONARY:
			return _dictionary_to_native(p_json, p_allow_objects, p_depth);
		default:
			ERR_FAIL_V_MSG(Variant(), vformat("Variant type \"%s\" is not JSON-compliant.",
											  Variant::get_type_name(p_json.get_type())));
	}
}

Variant JSON::_string_to_native(const String &p_text) {
	if (p_text.begins_with("i:")) {
		return p_text.substr(2).to_int();
	}
	if (p_text.begins_with("f:")) {
		const String rest = p_text.substr(2);
		if (rest == "inf") {
			return std::numeric_limits<double>::infinity();
		}
		if (rest == "-inf") {
			return -std::numeric_limits<double>::infinity();
		}
		if (rest == "nan") {
			return std::numeric_limits<double>::quiet_NaN();
		}
		return rest.to_float();
	}
	if (p_text.begins_with("s:")) {
		return p_text.substr(2);
	}
	if (p_text.begins_with("sn:")) {
		return StringName(p_text.substr(3));
	}
	if (p_text.begins_with("np:")) {
		return NodePath(p_text.substr(3));
	}
	ERR_FAIL_V_MSG(Variant(), "Invalid string, the type prefix is not recognized.");
}

Variant JSON::_dictionary_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_json.has("type"), Variant());
	const Variant type_value = p_json["type"];
	const String type_text = type_value;
	const Variant::Type type = Variant::get_type_by_name(type_text);
	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			ERR_FAIL_V_MSG(Variant(),
						   vformat("Unexpected \"%s\": Variant type \"%s\" is JSON-compliant.", "type", type_text));
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::STRING:
		case Variant::STRING_NAME:
		case Variant::NODE_PATH:
			ERR_FAIL_V_MSG(Variant(), vformat("Unexpected \"%s\": Variant type \"%s\" must be represented as a string.",
											  "type", type_text));
		case Variant::RID:
			return ::RID();
		case Variant::CALLABLE:
			return Callable();
		case Variant::SIGNAL:
			return Signal();
		case Variant::DICTIONARY:
			return _typed_dictionary_to_native(p_json, p_allow_objects, p_depth);
		case Variant::ARRAY:
			return _typed_array_to_native(p_json, p_allow_objects, p_depth);
		case Variant::OBJECT:
		case Variant::VARIANT_MAX:
			return _object_to_native(p_json, p_allow_objects, p_depth);
		default:
			break;
	}
	ERR_FAIL_COND_V(!p_json.has("args"), Variant());
	const Array args = p_json["args"];
	const int count = component_count(type);
	if (count == 0) {
		ERR_FAIL_COND_V(args.size() % packed_stride(type) != 0, Variant());
		return packed_from_args(type, args);
	}
	ERR_FAIL_COND_V(args.size() != count, Variant());
	if (is_integer_type(type)) {
		int32_t c[4];
		for (int i = 0; i < count; i++) {
			c[i] = int32_t(args[i]);
		}
		return int_value_from_components(type, c);
	}
	double c[16];
	for (int i = 0; i < count; i++) {
		c[i] = double(args[i]);
	}
	return value_from_components(type, c);
}

Variant JSON::_typed_dictionary_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_json.has("args"), Variant());
	const Array args = p_json["args"];
	ERR_FAIL_COND_V(args.size() % 2 != 0, Variant());
	ContainerType key_type;
	ContainerType value_type;
	if (!decode_container_type(p_json, "key_type", key_type, p_allow_objects) ||
		!decode_container_type(p_json, "value_type", value_type, p_allow_objects)) {
		return Variant();
	}
	Dictionary result;
	if (key_type.builtin != Variant::NIL || value_type.builtin != Variant::NIL) {
		result.set_typed(key_type.builtin, key_type.class_name, Variant(), value_type.builtin, value_type.class_name,
						 Variant());
	}
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, result, TOO_DEEP);
	for (int i = 0; i < args.size(); i += 2) {
		result[_to_native(args[i], p_allow_objects, p_depth + 1)] =
				_to_native(args[i + 1], p_allow_objects, p_depth + 1);
	}
	return result;
}

Variant JSON::_typed_array_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_json.has("args"), Variant());
	const Array args = p_json["args"];
	ContainerType element_type;
	if (!decode_container_type(p_json, "elem_type", element_type, p_allow_objects)) {
		return Variant();
	}
	Array result;
	if (element_type.builtin != Variant::NIL) {
		result.set_typed(element_type.builtin, element_type.class_name);
	}
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, result, TOO_DEEP);
	result.resize(args.size());
	for (int i = 0; i < args.size(); i++) {
		result[i] = _to_native(args[i], p_allow_objects, p_depth + 1);
	}
	return result;
}

Variant JSON::_object_to_native(const Dictionary &p_json, bool p_allow_objects, int p_depth) {
	const Variant type_value = p_json["type"];
	const bool named = type_value.get_type() == Variant::STRING || type_value.get_type() == Variant::STRING_NAME;
	const String class_name = named ? String(type_value) : String();
	ERR_FAIL_COND_V_MSG(!ClassDB::class_exists(class_name), Variant(), vformat("Invalid type \"%s\".", type_value));
	ERR_FAIL_COND_V(!p_allow_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, Variant(), TOO_DEEP);
	ERR_FAIL_COND_V(!p_json.has("props"), Variant());
	const Array props = p_json["props"];
	ERR_FAIL_COND_V(props.size() % 2 != 0, Variant());
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(class_name), Variant());
	Object *object = ClassDB::instantiate(class_name);
	ERR_FAIL_NULL_V(object, Variant());
	// A reference-counted object lives in the result; a plain one is returned as it is.
	const Variant result(object);
	for (int i = 0; i < props.size(); i += 2) {
		const StringName name = props[i];
		const Variant value = _to_native(props[i + 1], p_allow_objects, p_depth + 1);
		if (name != StringName("script")) {
			object->set(name, value);
			continue;
		}
		if (value.get_type() == Variant::NIL) {
			continue;
		}
		const String path = value;
		if (!path.begins_with("res://") || !ResourceLoader::exists(path, "Script")) {
			if (!object->is_ref_counted()) {
				memdelete(object);
			}
			ERR_FAIL_V_MSG(Variant(), vformat("Invalid script path \"%s\".", path));
		}
		const Ref<Resource> script = ResourceLoader::load(path, "Script");
		if (script.is_null()) {
			if (!object->is_ref_counted()) {
				memdelete(object);
			}
			ERR_FAIL_V_MSG(Variant(), vformat("Can't load script at path \"%s\".", path));
		}
		object->set_script(Variant(script.ptr()));
	}
	return result;
}
