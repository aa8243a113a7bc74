// Typed reads and writes of FileAccess over the raw byte operations. A short
// read leaves the missing bytes zero; the handle's error tells what happened.

#include "core/io/file_access.h"

#include "core/io/marshalls.h"

#include <cstring>

namespace file_access_typed_local {

template <typename T>
T swap_bytes(T p_value) {
	if constexpr (sizeof(T) == 2) {
		return T(__builtin_bswap16(p_value));
	} else if constexpr (sizeof(T) == 4) {
		return T(__builtin_bswap32(p_value));
	} else {
		return T(__builtin_bswap64(p_value));
	}
}

template <typename T>
T read_uint(const FileAccess &p_file) {
	uint8_t bytes[sizeof(T)] = {};
	p_file.get_buffer(bytes, sizeof(T));
	T value = 0;
	for (size_t i = 0; i < sizeof(T); i++) {
		value |= T(bytes[i]) << (8 * i);
	}
	return p_file.is_big_endian() ? swap_bytes(value) : value;
}

template <typename T>
bool write_uint(FileAccess &p_file, T p_value) {
	if (p_file.is_big_endian()) {
		p_value = swap_bytes(p_value);
	}
	uint8_t bytes[sizeof(T)];
	for (size_t i = 0; i < sizeof(T); i++) {
		bytes[i] = uint8_t(p_value >> (8 * i));
	}
	return p_file.store_buffer(bytes, sizeof(T));
}

float half_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000) << 16;
	uint32_t exponent = (p_half >> 10) & 0x1F;
	uint32_t mantissa = p_half & 0x3FF;
	uint32_t bits;
	if (exponent == 0) {
		if (mantissa == 0) {
			bits = sign;
		} else {
			// A subnormal half becomes a normal float of the same value.
			exponent = 113;
			while (!(mantissa & 0x400)) {
				mantissa <<= 1;
				exponent--;
			}
			bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
		}
	} else if (exponent == 31) {
		bits = sign | 0x7F800000 | (mantissa << 13);
	} else {
		bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
	}
	float result;
	memcpy(&result, &bits, sizeof(result));
	return result;
}

uint16_t float_to_half(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
	const uint32_t exponent = (bits >> 23) & 0xFF;
	const uint32_t mantissa = bits & 0x7FFFFF;
	if (exponent >= 143) {
		return uint16_t(sign | ((exponent == 255 && mantissa != 0) ? 0x7FFF : 0x7C00));
	}
	if (exponent <= 112) {
		return 0;
	}
	return uint16_t(sign | ((exponent - 112) << 10) | (mantissa >> 13));
}

} // namespace file_access_typed_local

using namespace file_access_typed_local;

uint8_t FileAccess::get_8() const {
	uint8_t byte = 0;
	get_buffer(&byte, 1);
	return byte;
}

uint16_t FileAccess::get_16() const {
	return read_uint<uint16_t>(*this);
}

uint32_t FileAccess::get_32() const {
	return read_uint<uint32_t>(*this);
}

uint64_t FileAccess::get_64() const {
	return read_uint<uint64_t>(*this);
}

float FileAccess::get_half() const {
	return half_to_float(get_16());
}

float FileAccess::get_float() const {
	const uint32_t bits = get_32();
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

double FileAccess::get_double() const {
	const uint64_t bits = get_64();
	double value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

float FileAccess::get_real() const {
	return real_is_double ? float(get_double()) : get_float();
}

bool FileAccess::store_8(uint8_t p_dest) {
	return store_buffer(&p_dest, 1);
}

bool FileAccess::store_16(uint16_t p_dest) {
	return write_uint(*this, p_dest);
}

bool FileAccess::store_32(uint32_t p_dest) {
	return write_uint(*this, p_dest);
}

bool FileAccess::store_64(uint64_t p_dest) {
	return write_uint(*this, p_dest);
}

bool FileAccess::store_half(float p_dest) {
	return store_16(float_to_half(p_dest));
}

bool FileAccess::store_float(float p_dest) {
	uint32_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	return store_32(bits);
}

bool FileAccess::store_double(double p_dest) {
	uint64_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	return store_64(bits);
}

bool FileAccess::store_real(float p_real) {
	return store_float(p_real);
}

bool FileAccess::store_pascal_string(const String &p_string) {
	const CharString utf8 = p_string.utf8();
	if (!store_32(uint32_t(utf8.length()))) {
		return false;
	}
	return utf8.length() == 0 ||
		   store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), uint64_t(utf8.length()));
}

String FileAccess::get_pascal_string() {
	const uint64_t count = get_32();
	// The count comes from the file: never allocate beyond what the file holds.
	const uint64_t remaining = get_length() > get_position() ? get_length() - get_position() : 0;
	ERR_FAIL_COND_V_MSG(count > remaining, String(), "String length exceeds the remaining file size.");
	Vector<uint8_t> bytes;
	if (count == 0 || bytes.resize(int64_t(count)) != OK) {
		return String();
	}
	const uint64_t read = get_buffer(bytes.ptrw(), count);
	return String::from_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(read == UINT64_MAX ? 0 : read));
}

bool FileAccess::store_var(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	Vector<uint8_t> buff;
	ERR_FAIL_COND_V(buff.resize(len) != OK, false);
	err = encode_variant(p_var, buff.ptrw(), len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, false, "Error when trying to encode Variant.");
	if (!store_32(uint32_t(len))) {
		return false;
	}
	return len == 0 || store_buffer(buff);
}

Variant FileAccess::get_var(bool p_allow_objects) const {
	const uint32_t len = get_32();
	const uint64_t remaining = get_length() > get_position() ? get_length() - get_position() : 0;
	ERR_FAIL_COND_V_MSG(len > remaining, Variant(), "Encoded value length exceeds the remaining file size.");
	const Vector<uint8_t> buff = get_buffer(int64_t(len));
	ERR_FAIL_COND_V((uint32_t)buff.size() != len, Variant());
	Variant value;
	const Error err = decode_variant(value, buff.ptr(), buff.size(), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}
