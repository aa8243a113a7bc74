#pragma once

// StreamPeer: an ordered byte stream that can be written and read.
//
// Derived classes supply five primitives; the typed methods here build
// fixed-width integers, floats and length-prefixed strings on top of them in
// the byte order chosen per object (little-endian unless big_endian is set).
// Typed reads do not report short reads: bytes the stream did not deliver
// read as zero. Encoded values (put_var/get_var) carry a 32-bit length in
// the stream's byte order, then the binary value encoding unchanged; objects
// are decoded only when the caller allows them. The typed methods keep no state besides the byte-order flag
// and take no locks; exclusion is the stream implementation's.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

#include <cstdint>

class Array;
class String;
class Variant;

class StreamPeer : public RefCounted {
	ZVCLASS(StreamPeer, RefCounted);

	bool big_endian = false;

	void put_bytes_ordered(uint8_t *p_bytes, int p_width);
	void get_bytes_ordered(uint8_t *r_bytes, int p_width);
	uint64_t get_uint(int p_width);
	void put_uint(uint64_t p_value, int p_width);
	Error get_data_growing(Vector<uint8_t> &r_buffer, int p_bytes);

	// The script forms of the primitives, which take and give byte arrays.
	Error _bnd_put_data(const Vector<uint8_t> &p_data);
	Array _bnd_put_partial_data(const Vector<uint8_t> &p_data);
	Array _bnd_get_data(int p_bytes);
	Array _bnd_get_partial_data(int p_bytes);

protected:
	static void _bind_methods();

public:
	// Writes all p_bytes bytes, or fails.
	virtual Error put_data(const uint8_t *p_data, int p_bytes) = 0;
	// Writes what the stream accepts now; r_sent tells how much.
	virtual Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) = 0;
	// Fills exactly p_bytes bytes, or fails.
	virtual Error get_data(uint8_t *p_buffer, int p_bytes) = 0;
	// Delivers up to p_bytes bytes available now; r_received tells how many.
	virtual Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) = 0;
	virtual int get_available_bytes() const = 0;

	void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	bool is_big_endian_enabled() const { return big_endian; }

	void put_8(int8_t p_value) { put_uint(uint8_t(p_value), 1); }
	void put_u8(uint8_t p_value) { put_uint(p_value, 1); }
	void put_16(int16_t p_value) { put_uint(uint16_t(p_value), 2); }
	void put_u16(uint16_t p_value) { put_uint(p_value, 2); }
	void put_32(int32_t p_value) { put_uint(uint32_t(p_value), 4); }
	void put_u32(uint32_t p_value) { put_uint(p_value, 4); }
	void put_64(int64_t p_value) { put_uint(uint64_t(p_value), 8); }
	void put_u64(uint64_t p_value) { put_uint(p_value, 8); }
	void put_half(float p_value);
	void put_float(float p_value);
	void put_double(double p_value);
	// A 32-bit byte count, then the bytes: Latin-1 (characters above 127
	// reported and written as spaces) or UTF-8.
	void put_string(const String &p_string);
	void put_utf8_string(const String &p_string);
	// p_full_objects encodes objects with their properties instead of their ids.
	void put_var(const Variant &p_variant, bool p_full_objects = false);

	int8_t get_8() { return int8_t(get_uint(1)); }
	uint8_t get_u8() { return uint8_t(get_uint(1)); }
	int16_t get_16() { return int16_t(get_uint(2)); }
	uint16_t get_u16() { return uint16_t(get_uint(2)); }
	int32_t get_32() { return int32_t(get_uint(4)); }
	uint32_t get_u32() { return uint32_t(get_uint(4)); }
	int64_t get_64() { return int64_t(get_uint(8)); }
	uint64_t get_u64() { return get_uint(8); }
	float get_half();
	float get_float();
	double get_double();
	// A negative p_bytes reads the 32-bit length first.
	String get_string(int p_bytes = -1);
	String get_utf8_string(int p_bytes = -1);
	// Nil, reported, when the value cannot be read or decoded.
	Variant get_var(bool p_allow_objects = false);
};
