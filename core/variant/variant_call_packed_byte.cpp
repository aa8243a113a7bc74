// The byte array's own built-in methods that turn its bytes into something
// else: text in an encoding, hexadecimal text, compressed or decompressed bytes,
// the other packed arrays (memory images in the machine's order), and byte-order
// swaps in place. Registers every method the byte array alone has, in order.
//
// The bytes may come from anywhere: decompression is bounded by the caller's
// size or, when it gives none, by Compression::max_decompressed_size, and the
// text and hex services that count in 32 bits refuse larger arrays.

#include "core/io/compression.h"
#include "core/os/os.h"
#include "core/variant/variant_method_bind.h"

#include <cstring>

namespace variant_call_packed_byte_local {

constexpr int64_t MAX_32 = INT32_MAX;

// Integer division already rounds these non-negative quotients down; the name
// keeps the reported condition readable.
int64_t floor(int64_t p_value) {
	return p_value;
}

String get_string_from_ascii(const PackedByteArray &p_self) {
	String text;
	const int64_t size = p_self.size();
	int64_t length = 0;
	while (length < size && p_self[length] != 0) {
		length++;
	}
	text.append_latin1(Span<char>(reinterpret_cast<const char *>(p_self.ptr()), uint64_t(length)));
	return text;
}

String get_string_from_utf8(const PackedByteArray &p_self) {
	String text;
	if (p_self.is_empty()) {
		return text;
	}
	ERR_FAIL_COND_V_MSG(p_self.size() > MAX_32, text, "Byte array too large to decode as text.");
	text.append_utf8(reinterpret_cast<const char *>(p_self.ptr()), int(p_self.size()));
	return text;
}

String get_string_from_utf16(const PackedByteArray &p_self) {
	String text;
	if (p_self.is_empty()) {
		return text;
	}
	ERR_FAIL_COND_V_MSG(p_self.size() / 2 > MAX_32, text, "Byte array too large to decode as text.");
	text.append_utf16(reinterpret_cast<const char16_t *>(p_self.ptr()), int(p_self.size() / 2));
	return text;
}

String get_string_from_utf32(const PackedByteArray &p_self) {
	String text;
	if (p_self.is_empty()) {
		return text;
	}
	text.append_utf32(Span<char32_t>(reinterpret_cast<const char32_t *>(p_self.ptr()), uint64_t(p_self.size() / 4)));
	return text;
}

String get_string_from_multibyte_char(const PackedByteArray &p_self, const String &p_encoding) {
	if (p_self.is_empty() || OS::get_singleton() == nullptr) {
		return String();
	}
	return OS::get_singleton()->multibyte_to_string(p_encoding, p_self);
}

String hex_encode(const PackedByteArray &p_self) {
	if (p_self.is_empty()) {
		return String();
	}
	ERR_FAIL_COND_V_MSG(p_self.size() > MAX_32 / 2, String(), "Byte array too large to encode as hexadecimal text.");
	return String::hex_encode_buffer(p_self.ptr(), int(p_self.size()));
}

PackedByteArray compress(const PackedByteArray &p_self, int32_t p_mode) {
	PackedByteArray compressed;
	if (p_self.is_empty()) {
		return compressed;
	}
	const Compression::Mode mode = Compression::Mode(p_mode);
	if (compressed.resize(Compression::get_max_compressed_buffer_size(p_self.size(), mode)) != OK) {
		return compressed;
	}
	const int64_t result = Compression::compress(compressed.ptrw(), p_self.ptr(), p_self.size(), mode);
	compressed.resize(MAX(result, int64_t(0)));
	return compressed;
}

PackedByteArray decompress(const PackedByteArray &p_self, int64_t p_buffer_size, int32_t p_mode) {
	PackedByteArray decompressed;
	if (p_buffer_size <= 0) {
		ERR_FAIL_V_MSG(decompressed, "Decompression buffer size must be greater than zero.");
	}
	if (p_self.is_empty()) {
		ERR_FAIL_V_MSG(decompressed, "Compressed buffer size must be greater than zero.");
	}
	if (p_buffer_size > Compression::max_decompressed_size) {
		ERR_FAIL_V_MSG(decompressed, vformat("Decompression buffer size %d is over the limit of %d bytes.",
											 p_buffer_size, Compression::max_decompressed_size));
	}
	if (decompressed.resize(p_buffer_size) != OK) {
		return decompressed;
	}
	const int64_t result = Compression::decompress(decompressed.ptrw(), p_buffer_size, p_self.ptr(), p_self.size(),
												   Compression::Mode(p_mode));
	decompressed.resize(MAX(result, int64_t(0)));
	return decompressed;
}

// Without a maximum of its own the output stops at the engine's limit.
PackedByteArray decompress_dynamic(const PackedByteArray &p_self, int64_t p_max_output_size, int32_t p_mode) {
	PackedByteArray decompressed;
	const int64_t limit = p_max_output_size < 0 ? Compression::max_decompressed_size : p_max_output_size;
	const int result = Compression::decompress_dynamic(&decompressed, limit, p_self.ptr(), p_self.size(),
													   Compression::Mode(p_mode));
	if (result != OK) {
		decompressed.clear();
		ERR_FAIL_V_MSG(decompressed, "Decompression failed.");
	}
	return decompressed;
}

template <typename T>
Vector<T> copy_bytes_into(const PackedByteArray &p_self) {
	Vector<T> dest;
	dest.resize(p_self.size() / int64_t(sizeof(T)));
	ERR_FAIL_COND_V(dest.is_empty(), dest);
	memcpy(dest.ptrw(), p_self.ptr(), size_t(dest.size()) * sizeof(T));
	return dest;
}

// The size check's text names the element type, so each conversion spells it out.
#define PACKED_BYTE_CONVERSION(m_name, m_array, m_element, m_message)                                                  \
	m_array m_name(const PackedByteArray &p_self) {                                                                    \
		m_array dest;                                                                                                  \
		const int64_t size = p_self.size();                                                                            \
		if (size == 0) {                                                                                               \
			return dest;                                                                                               \
		}                                                                                                              \
		ERR_FAIL_COND_V_MSG(size % sizeof(m_element), dest, m_message);                                                \
		return copy_bytes_into<m_element>(p_self);                                                                     \
	}

PACKED_BYTE_CONVERSION(to_int32_array, PackedInt32Array, int32_t,
					   "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to "
					   "PackedInt32Array.")
PACKED_BYTE_CONVERSION(to_int64_array, PackedInt64Array, int64_t,
					   "PackedByteArray size must be a multiple of 8 (size of 64-bit integer) to convert to "
					   "PackedInt64Array.")
PACKED_BYTE_CONVERSION(to_float32_array, PackedFloat32Array, float,
					   "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to "
					   "PackedFloat32Array.")
PACKED_BYTE_CONVERSION(to_float64_array, PackedFloat64Array, double,
					   "PackedByteArray size must be a multiple of 8 (size of 64-bit double) to convert to "
					   "PackedFloat64Array.")
PACKED_BYTE_CONVERSION(to_vector2_array, PackedVector2Array, Vector2,
					   "PackedByteArray size must be a multiple of 8 (size of Vector2) to convert to "
					   "PackedVector2Array.")
PACKED_BYTE_CONVERSION(to_vector3_array, PackedVector3Array, Vector3,
					   "PackedByteArray size must be a multiple of 12 (size of Vector3) to convert to "
					   "PackedVector3Array.")
PACKED_BYTE_CONVERSION(to_vector4_array, PackedVector4Array, Vector4,
					   "PackedByteArray size must be a multiple of 16 (size of Vector4) to convert to "
					   "PackedVector4Array.")
PACKED_BYTE_CONVERSION(to_color_array, PackedColorArray, Color,
					   "PackedByteArray size must be a multiple of 16 (size of Color variant) to convert to "
					   "PackedColorArray.")

#undef PACKED_BYTE_CONVERSION

template <int W>
void swap_units(PackedByteArray *p_self, int64_t p_offset, int64_t p_count) {
	uint8_t *w = p_self->ptrw() + p_offset;
	for (int64_t unit = 0; unit < p_count; unit++, w += W) {
		for (int i = 0; i < W / 2; i++) {
			const uint8_t swapped = w[i];
			w[i] = w[W - 1 - i];
			w[W - 1 - i] = swapped;
		}
	}
}

void bswap16(PackedByteArray *p_self, int64_t p_offset, int64_t p_count) {
	const int64_t sz = p_self->size();
	if (sz == 0 || p_count == 0) {
		return;
	}
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(sz) - 2);
	p_count = p_count < 0 ? floor((sz - p_offset) / 2) : p_count;
	ERR_FAIL_COND(p_count > floor((sz - p_offset) / 2));
	swap_units<2>(p_self, p_offset, p_count);
}

void bswap32(PackedByteArray *p_self, int64_t p_offset, int64_t p_count) {
	const int64_t sz = p_self->size();
	if (sz == 0 || p_count == 0) {
		return;
	}
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(sz) - 4);
	p_count = p_count < 0 ? floor((sz - p_offset) / 4) : p_count;
	ERR_FAIL_COND(p_count > floor((sz - p_offset) / 4));
	swap_units<4>(p_self, p_offset, p_count);
}

void bswap64(PackedByteArray *p_self, int64_t p_offset, int64_t p_count) {
	const int64_t sz = p_self->size();
	if (sz == 0 || p_count == 0) {
		return;
	}
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(sz) - 8);
	p_count = p_count < 0 ? floor((sz - p_offset) / 8) : p_count;
	ERR_FAIL_COND(p_count > floor((sz - p_offset) / 8));
	swap_units<8>(p_self, p_offset, p_count);
}

} // namespace variant_call_packed_byte_local

void register_packed_byte_array_builtin_methods() {
	using namespace variant_call_packed_byte_local;
	const BuiltinMethodRow text_rows[] = {
			{"get_string_from_ascii", bind_method<&get_string_from_ascii>},
			{"get_string_from_utf8", bind_method<&get_string_from_utf8>},
			{"get_string_from_utf16", bind_method<&get_string_from_utf16>},
			{"get_string_from_utf32", bind_method<&get_string_from_utf32>},
			{"get_string_from_wchar", bind_method<&get_string_from_utf16>},
			{"get_string_from_multibyte_char", bind_method<&get_string_from_multibyte_char>, {String()}},
			{"hex_encode", bind_method<&hex_encode>},
			{"compress", bind_method<&compress>, {0}},
			{"decompress", bind_method<&decompress>, {0}},
			{"decompress_dynamic", bind_method<&decompress_dynamic>, {0}},
	};
	register_builtin_method_rows(text_rows);
	register_packed_byte_decode_methods();
	const BuiltinMethodRow conversion_rows[] = {
			{"to_int32_array", bind_method<&to_int32_array>},	  {"to_int64_array", bind_method<&to_int64_array>},
			{"to_float32_array", bind_method<&to_float32_array>}, {"to_float64_array", bind_method<&to_float64_array>},
			{"to_vector2_array", bind_method<&to_vector2_array>}, {"to_vector3_array", bind_method<&to_vector3_array>},
			{"to_vector4_array", bind_method<&to_vector4_array>}, {"to_color_array", bind_method<&to_color_array>},
			{"bswap16", bind_method<&bswap16>, {0, -1}},		  {"bswap32", bind_method<&bswap32>, {0, -1}},
			{"bswap64", bind_method<&bswap64>, {0, -1}},
	};
	register_builtin_method_rows(conversion_rows);
	register_packed_byte_encode_methods();
}
