#pragma once

// Values, bytes and text to and from Base64 (standard alphabet, "=" padding,
// no line breaks). Values go through the engine's binary value encoding;
// decoding creates no objects unless the caller allows it. Keeps no state.

#include "core/object/object.h"

namespace CoreBind {

class Marshalls : public Object {
	ZVCLASS(Marshalls, Object);

	static Marshalls *singleton;

protected:
	static void _bind_methods();

public:
	static Marshalls *get_singleton() { return singleton; }

	String variant_to_base64(const Variant &p_variant, bool p_full_objects = false);
	// Outside text can name any class; objects are created only when p_allow_objects is set.
	Variant base64_to_variant(const String &p_str, bool p_allow_objects = false);
	String raw_to_base64(const Vector<uint8_t> &p_array);
	Vector<uint8_t> base64_to_raw(const String &p_str);
	String utf8_to_base64(const String &p_str);
	String base64_to_utf8(const String &p_str);

	Marshalls() { singleton = this; }
	~Marshalls() override;
};

} // namespace CoreBind
