#include "core/io/marshalls.h"

#include "core/error/error_macros.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstring>

namespace marshalls_local {

constexpr uint32_t HEADER_TYPE_MASK = 0xFF;
constexpr uint32_t HEADER_WIDE = 1 << 16;
constexpr int MAX_DEPTH = 1024;

// Appends to a buffer, or only counts while measuring.
struct Writer {
	uint8_t *buf;
	int len = 0;

	void bytes(const void *p_src, int p_count) {
		if (buf) {
			memcpy(buf + len, p_src, size_t(p_count));
		}
		len += p_count;
	}
	void u32(uint32_t p_value) {
		uint8_t b[4] = {uint8_t(p_value), uint8_t(p_value >> 8), uint8_t(p_value >> 16), uint8_t(p_value >> 24)};
		bytes(b, 4);
	}
	void u64(uint64_t p_value) {
		u32(uint32_t(p_value));
		u32(uint32_t(p_value >> 32));
	}
	void f32(float p_value) {
		uint32_t bits;
		memcpy(&bits, &p_value, 4);
		u32(bits);
	}
	void pad() {
		static const uint8_t zeros[4] = {};
		if (len % 4) {
			bytes(zeros, 4 - len % 4);
		}
	}
	void string(const String &p_string, bool p_terminated = false) {
		const CharString utf8 = p_string.utf8();
		const int n = utf8.length() + (p_terminated ? 1 : 0);
		u32(uint32_t(n));
		bytes(utf8.get_data() ? utf8.get_data() : "", n);
		pad();
	}
};

// Reads from a bounded buffer; every read checks what remains first.
struct Reader {
	const uint8_t *buf;
	int len;
	int pos = 0;

	bool has(int64_t p_count) const { return p_count >= 0 && p_count <= int64_t(len - pos); }
	bool u32(uint32_t &r_value) {
		if (!has(4)) {
			return false;
		}
		const uint8_t *b = buf + pos;
		r_value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
		pos += 4;
		return true;
	}
	bool u64(uint64_t &r_value) {
		uint32_t low, high;
		if (!u32(low) || !u32(high)) {
			return false;
		}
		r_value = uint64_t(high) << 32 | low;
		return true;
	}
	bool f32(float &r_value) {
		uint32_t bits;
		if (!u32(bits)) {
			return false;
		}
		memcpy(&r_value, &bits, 4);
		return true;
	}
	bool skip_pad() {
		const int pad = pos % 4 ? 4 - pos % 4 : 0;
		if (!has(pad)) {
			return false;
		}
		pos += pad;
		return true;
	}
	bool string(String &r_string) {
		uint32_t n;
		if (!u32(n) || !has(n)) {
			return false;
		}
		r_string = String::from_utf8(reinterpret_cast<const char *>(buf + pos), int(n));
		pos += int(n);
		return skip_pad();
	}
};

Error encode(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth);
Error decode(Variant &r_variant, Reader &r, bool p_allow_objects, int p_depth);

Error encode_payload(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth) {
	switch (p_variant.get_type()) {
		case Variant::NIL:
			return OK;
		case Variant::BOOL:
			w.u32(bool(p_variant) ? 1 : 0);
			return OK;
		case Variant::INT: {
			const int64_t value = p_variant;
			if (value < INT32_MIN || value > INT32_MAX) {
				w.u64(uint64_t(value));
			} else {
				w.u32(uint32_t(value));
			}
			return OK;
		}
		case Variant::FLOAT: {
			const double value = p_variant;
			if (double(float(value)) != value) {
				uint64_t bits;
				memcpy(&bits, &value, 8);
				w.u64(bits);
			} else {
				w.f32(float(value));
			}
			return OK;
		}
		case Variant::STRING:
		case Variant::STRING_NAME:
			w.string(p_variant);
			return OK;
		case Variant::VECTOR2: {
			const Vector2 v = p_variant;
			w.f32(v.x);
			w.f32(v.y);
			return OK;
		}
		case Variant::VECTOR2I: {
			const Vector2i v = p_variant;
			w.u32(uint32_t(v.x));
			w.u32(uint32_t(v.y));
			return OK;
		}
		case Variant::COLOR: {
			const Color c = p_variant;
			w.f32(c.r);
			w.f32(c.g);
			w.f32(c.b);
			w.f32(c.a);
			return OK;
		}
		case Variant::DICTIONARY: {
			const Dictionary d = p_variant;
			w.u32(uint32_t(d.size()));
			for (const Variant *key = d.next(); key; key = d.next(key)) {
				Error err = encode(*key, w, p_full_objects, p_depth + 1);
				if (err == OK) {
					err = encode(d[*key], w, p_full_objects, p_depth + 1);
				}
				if (err != OK) {
					return err;
				}
			}
			return OK;
		}
		case Variant::ARRAY: {
			const Array a = p_variant;
			w.u32(uint32_t(a.size()));
			for (int i = 0; i < a.size(); i++) {
				const Error err = encode(a[i], w, p_full_objects, p_depth + 1);
				if (err != OK) {
					return err;
				}
			}
			return OK;
		}
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray bytes = p_variant;
			w.u32(uint32_t(bytes.size()));
			w.bytes(bytes.ptr(), int(bytes.size()));
			w.pad();
			return OK;
		}
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray strings = p_variant;
			w.u32(uint32_t(strings.size()));
			for (const String &s : strings) {
				w.string(s, true);
			}
			return OK;
		}
		default:
			return ERR_UNAVAILABLE;
	}
}

Error encode(const Variant &p_variant, Writer &w, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	const Variant::Type type = p_variant.get_type();
	if (type == Variant::DICTIONARY && Dictionary(p_variant).is_typed()) {
		return ERR_UNAVAILABLE;
	}
	if (type == Variant::ARRAY && Array(p_variant).is_typed()) {
		return ERR_UNAVAILABLE;
	}
	uint32_t header = uint32_t(type);
	if (type == Variant::INT) {
		const int64_t value = p_variant;
		header |= (value < INT32_MIN || value > INT32_MAX) ? HEADER_WIDE : 0;
	} else if (type == Variant::FLOAT) {
		const double value = p_variant;
		header |= double(float(value)) != value ? HEADER_WIDE : 0;
	}
	w.u32(header);
	return encode_payload(p_variant, w, p_full_objects, p_depth);
}

Error decode_container(Variant &r_variant, Reader &r, Variant::Type p_type, bool p_allow_objects, int p_depth) {
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	count &= 0x7FFFFFFF;
	// Every element takes at least its 4-byte header.
	ERR_FAIL_COND_V(!r.has(int64_t(count) * (p_type == Variant::DICTIONARY ? 8 : 4)), ERR_INVALID_DATA);
	if (p_type == Variant::DICTIONARY) {
		Dictionary d;
		for (uint32_t i = 0; i < count; i++) {
			Variant key, value;
			Error err = decode(key, r, p_allow_objects, p_depth + 1);
			if (err == OK) {
				err = decode(value, r, p_allow_objects, p_depth + 1);
			}
			if (err != OK) {
				return err;
			}
			d[key] = value;
		}
		r_variant = d;
	} else {
		Array a;
		for (uint32_t i = 0; i < count; i++) {
			Variant value;
			const Error err = decode(value, r, p_allow_objects, p_depth + 1);
			if (err != OK) {
				return err;
			}
			a.push_back(value);
		}
		r_variant = a;
	}
	return OK;
}

Error decode_packed(Variant &r_variant, Reader &r, Variant::Type p_type) {
	uint32_t count;
	ERR_FAIL_COND_V(!r.u32(count), ERR_INVALID_DATA);
	if (p_type == Variant::PACKED_BYTE_ARRAY) {
		ERR_FAIL_COND_V(!r.has(count), ERR_INVALID_DATA);
		PackedByteArray bytes;
		ERR_FAIL_COND_V(bytes.resize(count) != OK, ERR_OUT_OF_MEMORY);
		memcpy(bytes.ptrw(), r.buf + r.pos, count);
		r.pos += int(count);
		ERR_FAIL_COND_V(!r.skip_pad(), ERR_INVALID_DATA);
		r_variant = bytes;
		return OK;
	}
	ERR_FAIL_COND_V(!r.has(int64_t(count) * 4), ERR_INVALID_DATA);
	PackedStringArray strings;
	for (uint32_t i = 0; i < count; i++) {
		String s;
		ERR_FAIL_COND_V(!r.string(s), ERR_INVALID_DATA);
		strings.push_back(s);
	}
	r_variant = strings;
	return OK;
}

Error decode(Variant &r_variant, Reader &r, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > MAX_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");
	uint32_t header;
	ERR_FAIL_COND_V(!r.u32(header), ERR_INVALID_DATA);
	const uint32_t type = header & HEADER_TYPE_MASK;
	const bool wide = header & HEADER_WIDE;
	switch (type) {
		case Variant::NIL:
			r_variant = Variant();
			return OK;
		case Variant::BOOL: {
			uint32_t value;
			ERR_FAIL_COND_V(!r.u32(value), ERR_INVALID_DATA);
			r_variant = value != 0;
			return OK;
		}
		case Variant::INT: {
			uint64_t value;
			uint32_t narrow;
			ERR_FAIL_COND_V(wide ? !r.u64(value) : !r.u32(narrow), ERR_INVALID_DATA);
			r_variant = wide ? int64_t(value) : int64_t(int32_t(narrow));
			return OK;
		}
		case Variant::FLOAT: {
			if (wide) {
				uint64_t bits;
				ERR_FAIL_COND_V(!r.u64(bits), ERR_INVALID_DATA);
				double value;
				memcpy(&value, &bits, 8);
				r_variant = value;
			} else {
				float value;
				ERR_FAIL_COND_V(!r.f32(value), ERR_INVALID_DATA);
				r_variant = double(value);
			}
			return OK;
		}
		case Variant::STRING:
		case Variant::STRING_NAME: {
			String s;
			ERR_FAIL_COND_V(!r.string(s), ERR_INVALID_DATA);
			r_variant = type == Variant::STRING ? Variant(s) : Variant(StringName(s));
			return OK;
		}
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::COLOR: {
			uint32_t c[4] = {};
			const int count = type == Variant::COLOR ? 4 : 2;
			for (int i = 0; i < count; i++) {
				ERR_FAIL_COND_V(!r.u32(c[i]), ERR_INVALID_DATA);
			}
			float f[4];
			memcpy(f, c, sizeof(f));
			if (type == Variant::VECTOR2) {
				r_variant = Vector2(f[0], f[1]);
			} else if (type == Variant::VECTOR2I) {
				r_variant = Vector2i(int32_t(c[0]), int32_t(c[1]));
			} else {
				r_variant = Color(f[0], f[1], f[2], f[3]);
			}
			return OK;
		}
		case Variant::DICTIONARY:
		case Variant::ARRAY:
			// Typed containers are not decoded by this form.
			ERR_FAIL_COND_V(header & 0xF0000, ERR_INVALID_DATA);
			return decode_container(r_variant, r, Variant::Type(type), p_allow_objects, p_depth);
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
			return decode_packed(r_variant, r, Variant::Type(type));
		default:
			return ERR_INVALID_DATA;
	}
}

} // namespace marshalls_local

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	marshalls_local::Writer w{r_buffer};
	const Error err = marshalls_local::encode(p_variant, w, p_full_objects, p_depth);
	if (err == OK) {
		r_len = w.len;
	}
	return err;
}

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects,
					 int p_depth) {
	ERR_FAIL_COND_V(p_len < 0 || (p_len > 0 && !p_buffer), ERR_INVALID_PARAMETER);
	marshalls_local::Reader r{p_buffer, p_len};
	const Error err = marshalls_local::decode(r_variant, r, p_allow_objects, p_depth);
	if (err == OK && r_len) {
		*r_len = r.pos;
	}
	return err;
}
