// The value writer's dispatch and the text of every type that holds no nested
// values: scalars, strings, the math types and the packed arrays. Text is
// gathered in the call's own buffer before it reaches the sink, so that a
// large document costs few sink calls and allocations.

#include "core/variant/variant_writer.h"

#include "core/crypto/crypto_core.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <cstring>
#include <string_view>

namespace {

using Output = VariantWriterOutput;

// Digits of the longest 64-bit integer text, sign included.
constexpr int INT_TEXT_SIZE = 20;

void append_float(Output &r_out, double p_value, bool p_compat) {
	char text[VariantWriter::FLOAT_TEXT_SIZE];
	r_out.text(text, VariantWriter::float_to_chars(p_value, p_compat, text));
}

// Decimal digits written straight into the output, without a String.
void append_int(Output &r_out, int64_t p_value) {
	char digits[INT_TEXT_SIZE];
	int start = INT_TEXT_SIZE;
	// Through unsigned arithmetic, so that the lowest value has a magnitude too.
	uint64_t magnitude = p_value < 0 ? 0 - uint64_t(p_value) : uint64_t(p_value);
	do {
		digits[--start] = char('0' + magnitude % 10);
		magnitude /= 10;
	} while (magnitude > 0);
	if (p_value < 0) {
		digits[--start] = '-';
	}
	r_out.text(digits + start, INT_TEXT_SIZE - start);
}

// Appends "p_name(", the components separated by ", ", then ")".
void append_float_form(Output &r_out, const char *p_name, const float *p_values, int p_count, bool p_compat) {
	r_out.text(p_name);
	r_out.text(U'(');
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.text(", ", 2);
		}
		append_float(r_out, p_values[i], p_compat);
	}
	r_out.text(U')');
}

void append_int_form(Output &r_out, const char *p_name, const int32_t *p_values, int p_count) {
	r_out.text(p_name);
	r_out.text(U'(');
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.text(", ", 2);
		}
		append_int(r_out, p_values[i]);
	}
	r_out.text(U')');
}

// The components of one element of a packed or math value, in written order.
int components(const Vector2 &p_v, float *r_out) {
	r_out[0] = p_v.x;
	r_out[1] = p_v.y;
	return 2;
}

int components(const Vector3 &p_v, float *r_out) {
	r_out[0] = p_v.x;
	r_out[1] = p_v.y;
	r_out[2] = p_v.z;
	return 3;
}

int components(const Vector4 &p_v, float *r_out) {
	r_out[0] = p_v.x;
	r_out[1] = p_v.y;
	r_out[2] = p_v.z;
	r_out[3] = p_v.w;
	return 4;
}

int components(const Color &p_c, float *r_out) {
	r_out[0] = p_c.r;
	r_out[1] = p_c.g;
	r_out[2] = p_c.b;
	r_out[3] = p_c.a;
	return 4;
}

// Concatenates the components of several parts into one float form.
template <typename... Parts>
void append_float_parts(Output &r_out, const char *p_name, bool p_compat, const Parts &...p_parts) {
	float values[16];
	int count = 0;
	((count += components(p_parts, values + count)), ...);
	append_float_form(r_out, p_name, values, count, p_compat);
}

// A float value keeps a point or an exponent, so that it reads back as a float.
void append_float_value(Output &r_out, double p_value, bool p_compat) {
	char text[VariantWriter::FLOAT_TEXT_SIZE];
	const int length = VariantWriter::float_to_chars(p_value, p_compat, text);
	r_out.text(text, length);
	const std::string_view written(text, size_t(length));
	if (written != "inf" && written != "-inf" && written != "nan" && written.find_first_of(".eE") == written.npos) {
		r_out.text(".0");
	}
}

// A set of ASCII code points, one bit each.
struct AsciiSet {
	uint64_t words[2] = {0, 0};

	constexpr explicit AsciiSet(std::string_view p_chars) {
		for (const char c : p_chars) {
			words[uint8_t(c) / 64] |= uint64_t(1) << (uint8_t(c) % 64);
		}
	}
	bool has(char32_t p_char) const { return p_char < 128 && ((words[p_char / 64] >> (p_char % 64)) & 1); }
};

// Code points that the escapes of a written string change.
constexpr AsciiSet C_ESCAPED("\\\a\b\f\n\r\t\v'\"");
constexpr AsciiSet KEEP_LINES_ESCAPED("\\\"");

// The letter after the backslash in the escape of p_char.
char32_t escape_letter(char32_t p_char) {
	switch (p_char) {
		case '\a':
			return 'a';
		case '\b':
			return 'b';
		case '\f':
			return 'f';
		case '\n':
			return 'n';
		case '\r':
			return 'r';
		case '\t':
			return 't';
		case '\v':
			return 'v';
		default:
			return p_char;
	}
}

// Writes p_text with a backslash escape for each code point of p_set, the same
// text as p_escape gives. A text short enough for one buffer is escaped straight
// into the output, sparing it a String of its own; a longer one goes through
// p_escape, so that it still reaches a sink as a single piece.
void append_escaped(Output &r_out, const String &p_text, const AsciiSet &p_set, String (String::*p_escape)() const) {
	const char32_t *chars = p_text.ptr();
	const int length = p_text.length();
	int64_t escaped = 0;
	for (int i = 0; i < length; i++) {
		escaped += p_set.has(chars[i]);
	}
	if (escaped == 0) {
		r_out.text(p_text);
		return;
	}
	if (length + escaped > Output::BUFFER_SIZE) {
		r_out.text((p_text.*p_escape)());
		return;
	}
	char32_t *to = r_out.claim(int(length + escaped));
	if (!to) {
		return;
	}
	for (int i = 0; i < length; i++) {
		if (p_set.has(chars[i])) {
			*to++ = U'\\';
			*to++ = escape_letter(chars[i]);
		} else {
			*to++ = chars[i];
		}
	}
}

void append_c_escaped(Output &r_out, const String &p_text) {
	append_escaped(r_out, p_text, C_ESCAPED, &String::c_escape);
}

void append_keep_lines_escaped(Output &r_out, const String &p_text) {
	append_escaped(r_out, p_text, KEEP_LINES_ESCAPED, &String::c_escape_keep_lines);
}

void append_rid(Output &r_out, const RID &p_rid) {
	const uint64_t id = p_rid.get_id();
	if (id == 0) {
		r_out.text("RID()");
		return;
	}
	r_out.text("RID(");
	append_int(r_out, int64_t(id));
	r_out.text(U')');
}

void append_math(Output &r_out, const Variant &p_variant, bool p_compat) {
	switch (p_variant.get_type()) {
		case Variant::VECTOR2:
			return append_float_parts(r_out, "Vector2", p_compat, VariantInternal::get<Vector2>(p_variant));
		case Variant::VECTOR3:
			return append_float_parts(r_out, "Vector3", p_compat, VariantInternal::get<Vector3>(p_variant));
		case Variant::VECTOR4:
			return append_float_parts(r_out, "Vector4", p_compat, VariantInternal::get<Vector4>(p_variant));
		case Variant::RECT2: {
			const Rect2 &r = VariantInternal::get<Rect2>(p_variant);
			return append_float_parts(r_out, "Rect2", p_compat, r.position, r.size);
		}
		case Variant::TRANSFORM2D: {
			const Transform2D &t = VariantInternal::get<Transform2D>(p_variant);
			return append_float_parts(r_out, "Transform2D", p_compat, t.columns[0], t.columns[1], t.columns[2]);
		}
		case Variant::PLANE: {
			const Plane &p = VariantInternal::get<Plane>(p_variant);
			return append_float_parts(r_out, "Plane", p_compat, Vector4(p.normal.x, p.normal.y, p.normal.z, p.d));
		}
		case Variant::QUATERNION: {
			const Quaternion &q = VariantInternal::get<Quaternion>(p_variant);
			return append_float_parts(r_out, "Quaternion", p_compat, Vector4(q.x, q.y, q.z, q.w));
		}
		case Variant::AABB: {
			const AABB &b = VariantInternal::get<AABB>(p_variant);
			return append_float_parts(r_out, "AABB", p_compat, b.position, b.size);
		}
		case Variant::BASIS: {
			const Basis &b = VariantInternal::get<Basis>(p_variant);
			return append_float_parts(r_out, "Basis", p_compat, b.rows[0], b.rows[1], b.rows[2]);
		}
		case Variant::TRANSFORM3D: {
			const Transform3D &t = VariantInternal::get<Transform3D>(p_variant);
			return append_float_parts(r_out, "Transform3D", p_compat, t.basis.rows[0], t.basis.rows[1], t.basis.rows[2],
									  t.origin);
		}
		case Variant::PROJECTION: {
			const Projection &p = VariantInternal::get<Projection>(p_variant);
			return append_float_parts(r_out, "Projection", p_compat, p.columns[0], p.columns[1], p.columns[2],
									  p.columns[3]);
		}
		default:
			return append_float_parts(r_out, "Color", p_compat, VariantInternal::get<Color>(p_variant));
	}
}

void append_int_math(Output &r_out, const Variant &p_variant) {
	switch (p_variant.get_type()) {
		case Variant::VECTOR2I: {
			const Vector2i &v = VariantInternal::get<Vector2i>(p_variant);
			const int32_t values[] = {v.x, v.y};
			return append_int_form(r_out, "Vector2i", values, 2);
		}
		case Variant::VECTOR3I: {
			const Vector3i &v = VariantInternal::get<Vector3i>(p_variant);
			const int32_t values[] = {v.x, v.y, v.z};
			return append_int_form(r_out, "Vector3i", values, 3);
		}
		case Variant::VECTOR4I: {
			const Vector4i &v = VariantInternal::get<Vector4i>(p_variant);
			const int32_t values[] = {v.x, v.y, v.z, v.w};
			return append_int_form(r_out, "Vector4i", values, 4);
		}
		default: {
			const Rect2i &r = VariantInternal::get<Rect2i>(p_variant);
			const int32_t values[] = {r.position.x, r.position.y, r.size.x, r.size.y};
			return append_int_form(r_out, "Rect2i", values, 4);
		}
	}
}

// One element of a packed array; compatibility mode lists bytes as numbers.
void append_element(Output &r_out, uint8_t p_value, bool) {
	append_int(r_out, p_value);
}

void append_element(Output &r_out, int32_t p_value, bool) {
	append_int(r_out, p_value);
}

void append_element(Output &r_out, int64_t p_value, bool) {
	append_int(r_out, p_value);
}

void append_element(Output &r_out, float p_value, bool p_compat) {
	append_float(r_out, p_value, p_compat);
}

void append_element(Output &r_out, double p_value, bool p_compat) {
	append_float(r_out, p_value, p_compat);
}

void append_element(Output &r_out, const String &p_value, bool) {
	r_out.text(U'"');
	append_c_escaped(r_out, p_value);
	r_out.text(U'"');
}

template <typename T>
void append_element(Output &r_out, const T &p_value, bool p_compat) {
	float values[4];
	const int count = components(p_value, values);
	for (int i = 0; i < count; i++) {
		if (i > 0) {
			r_out.text(", ", 2);
		}
		append_float(r_out, values[i], p_compat);
	}
}

void append_packed(Output &r_out, const Variant &p_variant, bool p_compat) {
	r_out.text(Variant::get_type_name(p_variant.get_type()));
	r_out.text(U'(');
	if (p_variant.get_type() == Variant::PACKED_BYTE_ARRAY && !p_compat) {
		const PackedByteArray &bytes = VariantInternal::get_packed<uint8_t>(p_variant);
		if (bytes.size() > 0) {
			r_out.text(U'"');
			r_out.text(CryptoCore::b64_encode_text(bytes.ptr(), size_t(bytes.size())));
			r_out.text(U'"');
		}
	} else {
		visit_packed(p_variant.get_type(), [&]<typename T>() {
			const Vector<T> &values = VariantInternal::get_packed<T>(p_variant);
			for (int64_t i = 0; i < values.size(); i++) {
				if (i > 0) {
					r_out.text(", ", 2);
				}
				append_element(r_out, values[i], p_compat);
			}
		});
	}
	r_out.text(U')');
}

// The text of a value that holds no nested values.
void append_leaf(Output &r_out, const Variant &p_variant, bool p_compat) {
	switch (p_variant.get_type()) {
		case Variant::NIL:
			r_out.text("null");
			return;
		case Variant::BOOL:
			r_out.text(VariantInternal::get<bool>(p_variant) ? "true" : "false");
			return;
		case Variant::INT:
			return append_int(r_out, VariantInternal::get<int64_t>(p_variant));
		case Variant::FLOAT:
			return append_float_value(r_out, VariantInternal::get<double>(p_variant), p_compat);
		case Variant::STRING:
			r_out.text(U'"');
			append_keep_lines_escaped(r_out, VariantInternal::get<String>(p_variant));
			r_out.text(U'"');
			return;
		case Variant::VECTOR2I:
		case Variant::VECTOR3I:
		case Variant::VECTOR4I:
		case Variant::RECT2I:
			return append_int_math(r_out, p_variant);
		case Variant::STRING_NAME:
			r_out.text("&\"");
			append_c_escaped(r_out, String(VariantInternal::get<StringName>(p_variant)));
			r_out.text(U'"');
			return;
		case Variant::NODE_PATH:
			r_out.text("NodePath(\"");
			append_c_escaped(r_out, String(VariantInternal::get<NodePath>(p_variant)));
			r_out.text("\")");
			return;
		case Variant::RID:
			return append_rid(r_out, VariantInternal::get<RID>(p_variant));
		case Variant::CALLABLE:
			r_out.text("Callable()");
			return;
		case Variant::SIGNAL:
			r_out.text("Signal()");
			return;
		default:
			if (is_packed_array_type(p_variant.get_type())) {
				return append_packed(r_out, p_variant, p_compat);
			}
			return append_math(r_out, p_variant, p_compat);
	}
}

} // namespace

VariantWriterOutput::VariantWriterOutput(StoreTextFunc p_store_text, void *p_store_userdata,
										 ResourceTextFunc p_encode_resource, void *p_encode_userdata, bool p_compat,
										 String *p_direct_text)
	: store_text(p_store_text), store_userdata(p_store_userdata), encode_resource(p_encode_resource),
	  encode_userdata(p_encode_userdata), compat(p_compat), direct_text(p_direct_text) {
	if (direct_text) {
		gathered = nullptr;
		capacity = 0;
	}
}

bool VariantWriterOutput::_grow(int p_count) {
	const int64_t needed = int64_t(used) + p_count;
	ERR_FAIL_COND_V_MSG(needed > String::MAX_LENGTH, false, "Text would exceed the longest length a String can hold.");
	const int64_t grown = MIN(MAX(needed, MAX(int64_t(capacity) * 2, int64_t(BUFFER_SIZE))), String::MAX_LENGTH);
	ERR_FAIL_COND_V(direct_text->resize(grown + 1) != OK, false);
	gathered = direct_text->ptrw();
	capacity = int(grown);
	return true;
}

void VariantWriterOutput::expect_repeats(int64_t p_length, int64_t p_count) {
	if (!direct_text) {
		return;
	}
	const int64_t expected =
			MIN(MIN(p_length * p_count + p_length * p_count / 4, EXPECT_LIMIT), int64_t(String::MAX_LENGTH) - used);
	if (used + expected > capacity) {
		_grow(int(expected));
	}
}

void VariantWriterOutput::text(const String &p_text) {
	const int length = p_text.length();
	if (used + length > capacity) {
		if (direct_text) {
			if (!_grow(length)) {
				return;
			}
		} else {
			flush();
			if (length > BUFFER_SIZE) {
				_deliver(p_text);
				return;
			}
		}
	}
	memcpy(gathered + used, p_text.ptr(), size_t(length) * sizeof(char32_t));
	used += length;
}

char32_t *VariantWriterOutput::claim(int p_length) {
	if (used + p_length > capacity) {
		if (direct_text) {
			if (!_grow(p_length)) {
				return nullptr;
			}
		} else {
			flush();
		}
	}
	char32_t *at = gathered + used;
	used += p_length;
	return at;
}

void VariantWriterOutput::_text_beyond_capacity(const char *p_text, int p_length) {
	if (direct_text) {
		if (!_grow(p_length)) {
			return;
		}
		text(p_text, p_length);
		return;
	}
	for (int i = 0; i < p_length; i++) {
		if (used == BUFFER_SIZE) {
			flush();
		}
		buffer[used++] = uint8_t(p_text[i]);
	}
}

void VariantWriterOutput::text(const char *p_text) {
	text(p_text, int(strlen(p_text)));
}

bool VariantWriterOutput::_make_room_for_char() {
	if (direct_text) {
		return _grow(1);
	}
	flush();
	return true;
}

void VariantWriterOutput::flush() {
	if (used == 0) {
		return;
	}
	if (direct_text) {
		direct_text->resize(int64_t(used) + 1);
		direct_text->ptrw()[used] = 0;
		gathered = direct_text->ptrw();
		capacity = used;
		return;
	}
	const Span<char32_t> text(buffer, used);
	used = 0;
	String piece;
	piece.append_span(text);
	store_text(store_userdata, piece);
}

void VariantWriterOutput::_deliver(const String &p_text) {
	store_text(store_userdata, p_text);
}

Error VariantWriter::append_to_text(void *p_userdata, const String &p_text) {
	*static_cast<String *>(p_userdata) += p_text;
	return OK;
}

Error VariantWriter::write(const Variant &p_variant, StoreTextFunc p_store_text, void *p_store_userdata,
						   ResourceTextFunc p_encode_resource, void *p_encode_userdata, int p_depth, bool p_compat) {
	Output out(p_store_text, p_store_userdata, p_encode_resource, p_encode_userdata, p_compat);
	return _write_all(p_variant, out, p_depth);
}

Error VariantWriter::_write_all(const Variant &p_variant, Output &p_out, int p_depth) {
	if (unsigned(p_variant.get_type()) >= unsigned(Variant::VARIANT_MAX)) {
		ERR_PRINT("Unknown variant type");
		return ERR_BUG;
	}
	_write_value(p_variant, p_out, p_depth);
	p_out.flush();
	return OK;
}

void VariantWriter::_write_value(const Variant &p_variant, Output &p_out, int p_depth) {
	const bool nests = p_variant.get_type() == Variant::OBJECT || p_variant.get_type() == Variant::DICTIONARY ||
					   p_variant.get_type() == Variant::ARRAY;
	if (nests && p_depth > MAX_DEPTH) {
		ERR_PRINT("Max recursion reached");
	}
	switch (p_variant.get_type()) {
		case Variant::OBJECT:
			return _write_object(p_variant, p_out, p_depth);
		case Variant::DICTIONARY:
			return _write_dictionary(p_variant, p_out, p_depth);
		case Variant::ARRAY:
			return _write_array(p_variant, p_out, p_depth);
		default:
			append_leaf(p_out, p_variant, p_out.compat);
	}
}

Error VariantWriter::write_to_text(const Variant &p_variant, String &r_text, ResourceTextFunc p_encode_resource,
								   void *p_encode_userdata, bool p_compat) {
	r_text = String();
	// The text is gathered straight in r_text's own block, with no piece in between.
	Output out(append_to_text, &r_text, p_encode_resource, p_encode_userdata, p_compat, &r_text);
	return _write_all(p_variant, out, 0);
}
