#include "core/io/stream_peer.h"

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <cstring>

namespace stream_peer_local {

// A length read from the stream is outside data: the buffer for it grows by at
// most this much beyond the bytes that have actually arrived.
constexpr int READ_CHUNK = 1 << 20;

uint16_t float_to_half(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	const uint32_t sign = (bits >> 31) << 15;
	const uint32_t exponent = bits & 0x7F800000u;
	const uint32_t mantissa = bits & 0x007FFFFFu;
	if (exponent >= 0x47800000u) {
		return uint16_t(sign | ((mantissa != 0 && exponent == 0x7F800000u) ? 0x7FFFu : 0x7C00u));
	}
	if (exponent <= 0x38000000u) {
		return 0;
	}
	return uint16_t(sign | (((exponent - 0x38000000u) | mantissa) >> 13));
}

float half_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000u) << 16;
	const uint32_t exponent = p_half & 0x7C00u;
	uint32_t mantissa = p_half & 0x03FFu;
	uint32_t bits;
	if (exponent == 0x7C00u) {
		bits = sign | 0x7F800000u | (mantissa << 13);
	} else if (exponent != 0) {
		bits = (((p_half & 0x7FFFu) << 13) | sign) + 0x38000000u;
	} else if (mantissa == 0) {
		bits = sign;
	} else {
		// Subnormal: normalise M * 2^-24 into a float.
		uint32_t float_exponent = 113;
		while (!(mantissa & 0x0400u)) {
			mantissa <<= 1;
			float_exponent--;
		}
		bits = sign | (float_exponent << 23) | ((mantissa & 0x03FFu) << 13);
	}
	float result;
	memcpy(&result, &bits, 4);
	return result;
}

} // namespace stream_peer_local

void StreamPeer::put_bytes_ordered(uint8_t *p_bytes, int p_width) {
	if (big_endian) {
		for (int i = 0; i < p_width / 2; i++) {
			const uint8_t swap = p_bytes[i];
			p_bytes[i] = p_bytes[p_width - 1 - i];
			p_bytes[p_width - 1 - i] = swap;
		}
	}
	put_data(p_bytes, p_width);
}

void StreamPeer::put_uint(uint64_t p_value, int p_width) {
	uint8_t bytes[8];
	for (int i = 0; i < p_width; i++) {
		bytes[i] = uint8_t(p_value >> (8 * i));
	}
	put_bytes_ordered(bytes, p_width);
}

uint64_t StreamPeer::get_uint(int p_width) {
	uint8_t bytes[8] = {};
	get_data(bytes, p_width);
	uint64_t value = 0;
	for (int i = 0; i < p_width; i++) {
		const int shift = big_endian ? p_width - 1 - i : i;
		value |= uint64_t(bytes[i]) << (8 * shift);
	}
	return value;
}

void StreamPeer::put_half(float p_value) {
	put_u16(stream_peer_local::float_to_half(p_value));
}

void StreamPeer::put_float(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	put_u32(bits);
}

void StreamPeer::put_double(double p_value) {
	uint64_t bits;
	memcpy(&bits, &p_value, 8);
	put_u64(bits);
}

float StreamPeer::get_half() {
	return stream_peer_local::half_to_float(get_u16());
}

float StreamPeer::get_float() {
	const uint32_t bits = get_u32();
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

double StreamPeer::get_double() {
	const uint64_t bits = get_u64();
	double value;
	memcpy(&value, &bits, 8);
	return value;
}

void StreamPeer::put_string(const String &p_string) {
	const CharString bytes = p_string.latin1(false);
	put_u32(uint32_t(bytes.length()));
	put_data(reinterpret_cast<const uint8_t *>(bytes.get_data()), bytes.length());
}

void StreamPeer::put_utf8_string(const String &p_string) {
	const CharString bytes = p_string.utf8();
	put_u32(uint32_t(bytes.length()));
	put_data(reinterpret_cast<const uint8_t *>(bytes.get_data()), bytes.length());
}

String StreamPeer::get_string(int p_bytes) {
	if (p_bytes < 0) {
		p_bytes = get_32();
	}
	ERR_FAIL_COND_V(p_bytes < 0, String());

	Vector<char> buf;
	Error err = buf.resize(int64_t(p_bytes) + 1);
	ERR_FAIL_COND_V(err != OK, String());
	err = get_data(reinterpret_cast<uint8_t *>(buf.ptrw()), p_bytes);
	ERR_FAIL_COND_V(err != OK, String());
	buf.ptrw()[p_bytes] = 0;
	return String(buf.ptr());
}

String StreamPeer::get_utf8_string(int p_bytes) {
	if (p_bytes < 0) {
		p_bytes = get_32();
	}
	ERR_FAIL_COND_V(p_bytes < 0, String());
	if (p_bytes == 0) {
		return String();
	}

	Vector<uint8_t> buf;
	Error err = buf.resize(p_bytes);
	ERR_FAIL_COND_V(err != OK, String());
	err = get_data(buf.ptrw(), p_bytes);
	ERR_FAIL_COND_V(err != OK, String());
	String result;
	result.append_utf8(reinterpret_cast<const char *>(buf.ptr()), p_bytes);
	return result;
}

void StreamPeer::put_var(const Variant &p_variant, bool p_full_objects) {
	int len = 0;
	if (encode_variant(p_variant, nullptr, len, p_full_objects) != OK) {
		return;
	}
	Vector<uint8_t> buf;
	if (buf.resize(len) != OK) {
		return;
	}
	// Encoded before anything is written, so a value that cannot be encoded
	// leaves the stream's framing intact.
	ERR_FAIL_COND_MSG(encode_variant(p_variant, buf.ptrw(), len, p_full_objects) != OK,
					  "Error when trying to encode Variant.");
	put_32(len);
	put_data(buf.ptr(), len);
}

Error StreamPeer::get_data_growing(Vector<uint8_t> &r_buffer, int p_bytes) {
	int done = 0;
	while (done < p_bytes) {
		const int chunk = MIN(p_bytes - done, stream_peer_local::READ_CHUNK);
		Error err = r_buffer.resize(int64_t(done) + chunk);
		if (err == OK) {
			err = get_data(r_buffer.ptrw() + done, chunk);
		}
		if (err != OK) {
			return err;
		}
		done += chunk;
	}
	return OK;
}

Variant StreamPeer::get_var(bool p_allow_objects) {
	const int len = get_32();
	Vector<uint8_t> buf;
	Error err = len < 0 ? ERR_INVALID_DATA : get_data_growing(buf, len);
	ERR_FAIL_COND_V(err != OK, Variant());

	Variant value;
	err = decode_variant(value, buf.ptr(), len, nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}
