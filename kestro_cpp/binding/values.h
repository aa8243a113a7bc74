#pragma once

// Engine values held by the library: each wrapper owns one value in the
// engine's own layout, built and destroyed through the engine's functions.
// Wrappers are not thread-safe; each is used by one thread at a time.

#include "kestro_cpp/binding/extension_interface.h"

#include <cstdint>
#include <string>

namespace kestro {

// Pointer-level constructors, destructors and methods of the built-in types,
// resolved once after the interface is loaded.
bool load_builtin_operations();

class ZvName {
	alignas(8) uint8_t storage[ZV_STRING_NAME_SIZE] = {};

public:
	explicit ZvName(const char *p_latin1);
	ZvName(const ZvName &p_other);
	ZvName &operator=(const ZvName &) = delete;
	~ZvName();
	ZvStringNamePtr ptr() { return storage; }
	ZvConstStringNamePtr ptr() const { return storage; }
};

class ZvStr {
	alignas(8) uint8_t storage[ZV_STRING_SIZE] = {};

public:
	ZvStr();
	explicit ZvStr(const char *p_latin1);
	static ZvStr from_utf8(const std::string &p_text);
	static ZvStr from_variant(ZvConstVariantPtr p_value);
	ZvStr(const ZvStr &p_other);
	ZvStr &operator=(const ZvStr &p_other);
	~ZvStr();
	std::string utf8() const;
	ZvStringPtr ptr() { return storage; }
	ZvConstStringPtr ptr() const { return storage; }
};

class ZvVariant {
	alignas(8) uint8_t storage[ZV_VARIANT_SIZE] = {};

public:
	ZvVariant();
	ZvVariant(const ZvVariant &p_other);
	ZvVariant &operator=(const ZvVariant &) = delete;
	~ZvVariant();
	// Builds a variant from a value of the engine type given.
	static ZvVariant from(uint32_t p_type, const void *p_value);
	static ZvVariant from_bool(bool p_value);
	static ZvVariant from_int(int64_t p_value);
	static ZvVariant from_float(double p_value);
	static ZvVariant from_object(ZvObjectPtr p_object);
	// Writes the value converted to the engine type into uninitialised storage.
	void to(uint32_t p_type, void *r_value) const;
	ZvVariantPtr ptr() { return storage; }
	ZvConstVariantPtr ptr() const { return storage; }
};

class ZvDict {
	alignas(8) uint8_t storage[ZV_DICTIONARY_SIZE] = {};

public:
	ZvDict();
	ZvDict(const ZvDict &p_other);
	ZvDict &operator=(const ZvDict &) = delete;
	~ZvDict();
	void set(const char *p_key, const ZvVariant &p_value);
	ZvTypePtr ptr() { return storage; }
	ZvConstTypePtr ptr() const { return storage; }
};

class ZvArray {
	alignas(8) uint8_t storage[ZV_ARRAY_SIZE] = {};

public:
	ZvArray();
	ZvArray(const ZvArray &p_other);
	ZvArray &operator=(const ZvArray &p_other);
	~ZvArray();
	void set_typed(uint32_t p_type);
	void push_back(const ZvVariant &p_value);
	ZvTypePtr ptr() { return storage; }
	ZvConstTypePtr ptr() const { return storage; }
};

// A PackedByteArray.
class ZvBytes {
	alignas(8) uint8_t storage[ZV_PACKED_ARRAY_SIZE] = {};

public:
	ZvBytes();
	ZvBytes(const ZvBytes &p_other);
	ZvBytes &operator=(const ZvBytes &) = delete;
	~ZvBytes();
	static ZvBytes from_variant(ZvConstVariantPtr p_value);
	int64_t size() const;
	bool resize(int64_t p_size);
	// Writable bytes of the array's own storage; valid until a resize or release.
	uint8_t *data();
	const uint8_t *read() const;
	ZvTypePtr ptr() { return storage; }
	ZvConstTypePtr ptr() const { return storage; }
};

// A counted reference to a reference-counted engine object.
class ZvRef {
	alignas(8) uint8_t storage[sizeof(void *)] = {};

public:
	ZvRef() = default;
	ZvRef(const ZvRef &p_other);
	ZvRef &operator=(const ZvRef &p_other);
	~ZvRef();
	// Takes a reference to a newly constructed or existing object.
	static ZvRef adopt(ZvObjectPtr p_object);
	static ZvRef construct(const char *p_class);
	void reset();
	ZvObjectPtr get() const;
	bool is_null() const { return get() == nullptr; }
	ZvTypePtr ptr() { return storage; }
	ZvConstTypePtr ptr() const { return storage; }
};

// A Callable.
class ZvCallable {
	alignas(8) uint8_t storage[ZV_CALLABLE_SIZE] = {};

public:
	ZvCallable();
	ZvCallable(const ZvCallable &p_other);
	ZvCallable &operator=(const ZvCallable &) = delete;
	~ZvCallable();
	ZvTypePtr ptr() { return storage; }
	ZvConstTypePtr ptr() const { return storage; }
};

} // namespace kestro
