#include "core/variant/variant_parser.h"

#include "core/variant/variant_parser_internal.h"

#include "core/crypto/crypto_core.h"

#include <cmath>
#include <cstring>
#include <string_view>

using namespace variant_parser_internal;

namespace {

// A math constructor: its name in the text, the type it builds and its number count.
struct MathForm {
	std::string_view name;
	Variant::Type type;
	int count;
};

// The most numbers any math constructor takes.
constexpr int MAX_MATH_ARGS = 16;

const MathForm MATH_FORMS[] = {
		{"Vector2", Variant::VECTOR2, 2},
		{"Vector2i", Variant::VECTOR2I, 2},
		{"Rect2", Variant::RECT2, 4},
		{"Rect2i", Variant::RECT2I, 4},
		{"Vector3", Variant::VECTOR3, 3},
		{"Vector3i", Variant::VECTOR3I, 3},
		{"Vector4", Variant::VECTOR4, 4},
		{"Vector4i", Variant::VECTOR4I, 4},
		{"Transform2D", Variant::TRANSFORM2D, 6},
		{"Matrix32", Variant::TRANSFORM2D, 6},
		{"Plane", Variant::PLANE, 4},
		{"Quaternion", Variant::QUATERNION, 4},
		{"Quat", Variant::QUATERNION, 4},
		{"AABB", Variant::AABB, 6},
		{"Rect3", Variant::AABB, 6},
		{"Basis", Variant::BASIS, 9},
		{"Matrix3", Variant::BASIS, 9},
		{"Transform3D", Variant::TRANSFORM3D, 12},
		{"Transform", Variant::TRANSFORM3D, 12},
		{"Projection", Variant::PROJECTION, 16},
		{"Color", Variant::COLOR, 4},
};

// A packed array read from a number list: its names and its type.
struct PackedForm {
	const char *names[4];
	Variant::Type type;
};

const PackedForm PACKED_FORMS[] = {
		{{"PackedByteArray", "PoolByteArray", "ByteArray", nullptr}, Variant::PACKED_BYTE_ARRAY},
		{{"PackedInt32Array", "PackedIntArray", "PoolIntArray", "IntArray"}, Variant::PACKED_INT32_ARRAY},
		{{"PackedInt64Array", nullptr, nullptr, nullptr}, Variant::PACKED_INT64_ARRAY},
		{{"PackedFloat32Array", "PackedRealArray", "PoolRealArray", "FloatArray"}, Variant::PACKED_FLOAT32_ARRAY},
		{{"PackedFloat64Array", nullptr, nullptr, nullptr}, Variant::PACKED_FLOAT64_ARRAY},
		{{"PackedVector2Array", "PoolVector2Array", "Vector2Array", nullptr}, Variant::PACKED_VECTOR2_ARRAY},
		{{"PackedVector3Array", "PoolVector3Array", "Vector3Array", nullptr}, Variant::PACKED_VECTOR3_ARRAY},
		{{"PackedVector4Array", "PoolVector4Array", "Vector4Array", nullptr}, Variant::PACKED_VECTOR4_ARRAY},
		{{"PackedColorArray", "PoolColorArray", "ColorArray", nullptr}, Variant::PACKED_COLOR_ARRAY},
};

// Whether p_id is the ASCII name p_name; most names differ in their length.
bool is_form_name(const String &p_id, std::string_view p_name) {
	if (size_t(p_id.length()) != p_name.size()) {
		return false;
	}
	const char32_t *id = p_id.ptr();
	for (size_t i = 0; i < p_name.size(); i++) {
		if (id[i] != char32_t(p_name[i])) {
			return false;
		}
	}
	return true;
}

// The number a token stands for: a number token's own value, or a number name's
// value kept in r_named; null for any other token.
const Variant *token_number(const VariantParser::Token &p_token, Variant &r_named) {
	if (p_token.type == VariantParser::TOKEN_NUMBER) {
		return &p_token.value;
	}
	if (p_token.type == VariantParser::TOKEN_IDENTIFIER) {
		const double named = VariantParser::float_from_name(p_token.value);
		if (named != -1) {
			r_named = named;
			return &r_named;
		}
	}
	return nullptr;
}

// Numbers of either kind as an integer: floats truncate toward zero; NaN and
// out-of-range floats give the lowest 64-bit value.
int64_t number_to_int64(const Variant &p_number) {
	if (p_number.get_type() == Variant::INT) {
		return int64_t(p_number);
	}
	return double_to_int64(double(p_number));
}

template <typename T>
T number_to(const Variant &p_number);

template <>
float number_to<float>(const Variant &p_number) {
	return p_number.get_type() == Variant::INT ? float(int64_t(p_number)) : float(double(p_number));
}

template <>
double number_to<double>(const Variant &p_number) {
	return p_number.get_type() == Variant::INT ? double(int64_t(p_number)) : double(p_number);
}

template <>
int64_t number_to<int64_t>(const Variant &p_number) {
	return number_to_int64(p_number);
}

template <>
int32_t number_to<int32_t>(const Variant &p_number) {
	return int32_t(uint32_t(uint64_t(number_to_int64(p_number))));
}

Variant build_float_math(Variant::Type p_type, const float *f) {
	switch (p_type) {
		case Variant::VECTOR2:
			return Vector2(f[0], f[1]);
		case Variant::RECT2:
			return Rect2(f[0], f[1], f[2], f[3]);
		case Variant::VECTOR3:
			return Vector3(f[0], f[1], f[2]);
		case Variant::VECTOR4:
			return Vector4(f[0], f[1], f[2], f[3]);
		case Variant::TRANSFORM2D:
			return Transform2D(Vector2(f[0], f[1]), Vector2(f[2], f[3]), Vector2(f[4], f[5]));
		case Variant::PLANE:
			return Plane(f[0], f[1], f[2], f[3]);
		case Variant::QUATERNION:
			return Quaternion(f[0], f[1], f[2], f[3]);
		case Variant::AABB:
			return AABB(Vector3(f[0], f[1], f[2]), Vector3(f[3], f[4], f[5]));
		case Variant::BASIS:
			return Basis(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
		case Variant::TRANSFORM3D:
			return Transform3D(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]);
		case Variant::PROJECTION:
			return Projection(Vector4(f[0], f[1], f[2], f[3]), Vector4(f[4], f[5], f[6], f[7]),
							  Vector4(f[8], f[9], f[10], f[11]), Vector4(f[12], f[13], f[14], f[15]));
		default:
			return Color(f[0], f[1], f[2], f[3]);
	}
}

Variant build_int_math(Variant::Type p_type, const int32_t *v) {
	switch (p_type) {
		case Variant::VECTOR2I:
			return Vector2i(v[0], v[1]);
		case Variant::RECT2I:
			return Rect2i(v[0], v[1], v[2], v[3]);
		case Variant::VECTOR3I:
			return Vector3i(v[0], v[1], v[2]);
		default:
			return Vector4i(v[0], v[1], v[2], v[3]);
	}
}

bool is_int_math(Variant::Type p_type) {
	return p_type == Variant::VECTOR2I || p_type == Variant::RECT2I || p_type == Variant::VECTOR3I ||
		   p_type == Variant::VECTOR4I;
}

// Reads a parenthesised number list, handing each number converted to T to
// p_store. Tokenizer results are not tested here: a malformed token shows as
// one of the list's messages.
template <typename T, typename Store>
Error read_numbers(VariantParser::Stream *p_stream, int &r_line, String &r_err_str, Store &&p_store) {
	VariantParser::Token token;
	String ignored;
	VariantParser::get_token(p_stream, token, r_line, ignored);
	if (token.type != VariantParser::TOKEN_PAREN_OPEN) {
		return parse_error(r_err_str, "Expected '(' in constructor");
	}
	VariantParser::get_token(p_stream, token, r_line, ignored);
	if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
		return OK;
	}
	while (true) {
		Variant named;
		const Variant *number = token_number(token, named);
		if (number == nullptr) {
			return parse_error(r_err_str, "Expected float in constructor");
		}
		p_store(number_to<T>(*number));
		VariantParser::get_token(p_stream, token, r_line, ignored);
		if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			return OK;
		}
		if (token.type != VariantParser::TOKEN_COMMA) {
			return parse_error(r_err_str, "Expected ',' or ')' in constructor");
		}
		VariantParser::get_token(p_stream, token, r_line, ignored);
	}
}

// The arguments of a math constructor, kept on the stack; a list of another
// length is read to its end and then refused.
template <typename T>
Error read_math_args(const MathForm &p_form, T *r_args, VariantParser::Stream *p_stream, int &r_line,
					 String &r_err_str) {
	int count = 0;
	const Error err = read_numbers<T>(p_stream, r_line, r_err_str, [&](T p_value) {
		if (count < p_form.count) {
			r_args[count] = p_value;
		}
		count++;
	});
	if (err != OK) {
		return err;
	}
	if (count != p_form.count) {
		return parse_error(r_err_str, vformat("Expected %d arguments for constructor", p_form.count));
	}
	return OK;
}

Error parse_math(const MathForm &p_form, Variant &r_value, VariantParser::Stream *p_stream, int &r_line,
				 String &r_err_str) {
	if (is_int_math(p_form.type)) {
		int32_t args[MAX_MATH_ARGS];
		const Error err = read_math_args(p_form, args, p_stream, r_line, r_err_str);
		if (err == OK) {
			r_value = build_int_math(p_form.type, args);
		}
		return err;
	}
	float args[MAX_MATH_ARGS];
	const Error err = read_math_args(p_form, args, p_stream, r_line, r_err_str);
	if (err == OK) {
		r_value = build_float_math(p_form.type, args);
	}
	return err;
}

// A packed array of k-float elements from a flat number list; a partial element at the end is dropped.
template <typename E, int K>
Vector<E> group_floats(const Vector<float> &p_numbers) {
	Vector<E> result;
	const int count = p_numbers.size() / K;
	result.resize(count);
	if (count > 0) {
		memcpy(static_cast<void *>(result.ptrw()), p_numbers.ptr(), sizeof(float) * size_t(count) * K);
	}
	return result;
}

template <typename T>
Error read_list_as(Variant &r_value, VariantParser::Stream *p_stream, int &r_line, String &r_err_str) {
	Vector<T> numbers;
	const Error err = VariantParser::read_number_list(numbers, p_stream, r_line, r_err_str);
	if (err == OK) {
		r_value = numbers;
	}
	return err;
}

Error parse_packed(Variant::Type p_type, Variant &r_value, VariantParser::Stream *p_stream, int &r_line,
				   String &r_err_str) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY: {
			Vector<uint8_t> bytes;
			const Error err = VariantParser::read_byte_list(bytes, p_stream, r_line, r_err_str);
			if (err == OK) {
				r_value = bytes;
			}
			return err;
		}
		case Variant::PACKED_INT32_ARRAY:
			return read_list_as<int32_t>(r_value, p_stream, r_line, r_err_str);
		case Variant::PACKED_INT64_ARRAY:
			return read_list_as<int64_t>(r_value, p_stream, r_line, r_err_str);
		case Variant::PACKED_FLOAT32_ARRAY:
			return read_list_as<float>(r_value, p_stream, r_line, r_err_str);
		case Variant::PACKED_FLOAT64_ARRAY:
			return read_list_as<double>(r_value, p_stream, r_line, r_err_str);
		default:
			break;
	}
	Vector<float> numbers;
	const Error err = VariantParser::read_number_list(numbers, p_stream, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	switch (p_type) {
		case Variant::PACKED_VECTOR2_ARRAY:
			r_value = group_floats<Vector2, 2>(numbers);
			break;
		case Variant::PACKED_VECTOR3_ARRAY:
			r_value = group_floats<Vector3, 3>(numbers);
			break;
		case Variant::PACKED_VECTOR4_ARRAY:
			r_value = group_floats<Vector4, 4>(numbers);
			break;
		default:
			r_value = group_floats<Color, 4>(numbers);
			break;
	}
	return OK;
}

// Base64 text in a string token as bytes.
Error decode_base64(const String &p_text, Vector<uint8_t> &r_bytes, String &r_err_str) {
	const CharString ascii = p_text.latin1(false);
	const int length = ascii.length();
	Vector<uint8_t> decoded;
	decoded.resize(length / 4 * 3 + 1);
	size_t decoded_length = 0;
	const int err = CryptoCore::b64_decode(decoded.ptrw(), size_t(decoded.size()), &decoded_length,
										   reinterpret_cast<const uint8_t *>(ascii.get_data()), size_t(length));
	if (err != OK) {
		return parse_error(r_err_str, "Invalid base64-encoded string");
	}
	decoded.resize(int64_t(decoded_length));
	r_bytes = decoded;
	return OK;
}

Error read_byte_numbers(VariantParser::Token &r_token, Vector<uint8_t> &r_bytes, VariantParser::Stream *p_stream,
						int &r_line, String &r_err_str) {
	String ignored;
	while (true) {
		Variant named;
		const Variant *number = token_number(r_token, named);
		if (number == nullptr) {
			return parse_error(r_err_str, "Expected number in constructor");
		}
		r_bytes.push_back(uint8_t(uint64_t(number_to_int64(*number))));
		VariantParser::get_token(p_stream, r_token, r_line, ignored);
		if (r_token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			return OK;
		}
		if (r_token.type != VariantParser::TOKEN_COMMA) {
			return parse_error(r_err_str, "Expected ',' or ')' in constructor");
		}
		VariantParser::get_token(p_stream, r_token, r_line, ignored);
	}
}

} // namespace

double VariantParser::float_from_name(const String &p_name) {
	if (p_name == "inf") {
		return INFINITY;
	}
	if (p_name == "-inf" || p_name == "inf_neg") {
		return -INFINITY;
	}
	if (p_name == "nan") {
		return NAN;
	}
	return -1;
}

template <typename T>
Error VariantParser::read_number_list(Vector<T> &r_values, Stream *p_stream, int &r_line, String &r_err_str) {
	return read_numbers<T>(p_stream, r_line, r_err_str, [&](T p_value) { r_values.push_back(p_value); });
}

template Error VariantParser::read_number_list<float>(Vector<float> &, Stream *, int &, String &);
template Error VariantParser::read_number_list<int32_t>(Vector<int32_t> &, Stream *, int &, String &);
template Error VariantParser::read_number_list<int64_t>(Vector<int64_t> &, Stream *, int &, String &);
template Error VariantParser::read_number_list<double>(Vector<double> &, Stream *, int &, String &);

Error VariantParser::read_byte_list(Vector<uint8_t> &r_bytes, Stream *p_stream, int &r_line, String &r_err_str) {
	Token token;
	String ignored;
	get_token(p_stream, token, r_line, ignored);
	if (token.type != TOKEN_PAREN_OPEN) {
		return parse_error(r_err_str, "Expected '(' in constructor");
	}
	get_token(p_stream, token, r_line, ignored);
	switch (token.type) {
		case TOKEN_PAREN_CLOSE:
			return OK;
		case TOKEN_STRING: {
			const Error err = decode_base64(token.value, r_bytes, r_err_str);
			if (err != OK) {
				return err;
			}
			get_token(p_stream, token, r_line, ignored);
			if (token.type != TOKEN_PAREN_CLOSE) {
				return parse_error(r_err_str, "Expected ')' in constructor");
			}
			return OK;
		}
		case TOKEN_NUMBER:
		case TOKEN_IDENTIFIER:
			return read_byte_numbers(token, r_bytes, p_stream, r_line, r_err_str);
		default:
			return parse_error(r_err_str, "Expected base64 string, or list of numbers in constructor");
	}
}

bool VariantParser::_parse_math_or_packed(const String &p_id, Variant &r_value, Stream *p_stream, int &r_line,
										  String &r_err_str, Error &r_error) {
	for (const MathForm &form : MATH_FORMS) {
		if (is_form_name(p_id, form.name)) {
			r_error = parse_math(form, r_value, p_stream, r_line, r_err_str);
			return true;
		}
	}
	for (const PackedForm &form : PACKED_FORMS) {
		for (const char *name : form.names) {
			if (name != nullptr && p_id == name) {
				r_error = parse_packed(form.type, r_value, p_stream, r_line, r_err_str);
				return true;
			}
		}
	}
	return false;
}
