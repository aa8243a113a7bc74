#include "core/core_bind_marshalls.h"

#include "core/crypto/crypto_core.h"
#include "core/io/marshalls.h"
#include "core/object/method_bind_templates.h"

namespace core_bind_marshalls_local {

// Decodes Base64 text into r_bytes, which holds (n / 4) * 3 + p_extra bytes for
// n characters and is cut to the decoded length; false when the text is not
// valid Base64. Characters above 127 are reported and read as spaces.
bool decode_base64(const String &p_str, int p_extra, Vector<uint8_t> &r_bytes) {
	const int64_t length = p_str.length();
	const CharString text = p_str.latin1(false);
	if (r_bytes.resize(length / 4 * 3 + p_extra) != OK) {
		return false;
	}
	size_t decoded = 0;
	if (CryptoCore::b64_decode(r_bytes.ptrw(), size_t(r_bytes.size()), &decoded,
							   reinterpret_cast<const uint8_t *>(text.get_data()), size_t(length)) != 0) {
		return false;
	}
	r_bytes.resize(int64_t(decoded));
	return true;
}

String encode_base64(const uint8_t *p_bytes, int64_t p_length) {
	const String ret = CryptoCore::b64_encode_text(p_bytes, size_t(p_length));
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

} // namespace core_bind_marshalls_local

namespace CoreBind {

Marshalls *Marshalls::singleton = nullptr;

void Marshalls::_bind_methods() {
	ClassDB::bind_method("variant_to_base64", &Marshalls::variant_to_base64, false);
	ClassDB::bind_method("base64_to_variant", &Marshalls::base64_to_variant, false);
	ClassDB::bind_method("raw_to_base64", &Marshalls::raw_to_base64);
	ClassDB::bind_method("base64_to_raw", &Marshalls::base64_to_raw);
	ClassDB::bind_method("utf8_to_base64", &Marshalls::utf8_to_base64);
	ClassDB::bind_method("base64_to_utf8", &Marshalls::base64_to_utf8);
}

String Marshalls::variant_to_base64(const Variant &p_variant, bool p_full_objects) {
	int length = 0;
	Error err = encode_variant(p_variant, nullptr, length, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, String(), "Error when trying to encode Variant.");
	Vector<uint8_t> bytes;
	ERR_FAIL_COND_V(bytes.resize(length) != OK, String());
	err = encode_variant(p_variant, bytes.ptrw(), length, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, String(), "Error when trying to encode Variant.");
	return core_bind_marshalls_local::encode_base64(bytes.ptr(), length);
}

Variant Marshalls::base64_to_variant(const String &p_str, bool p_allow_objects) {
	Vector<uint8_t> bytes;
	if (!core_bind_marshalls_local::decode_base64(p_str, 1, bytes)) {
		ERR_REPORT_("Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), "
					"strlen) != OK\" is true. Returning: Variant()");
		return Variant();
	}
	Variant value;
	const Error err = decode_variant(value, bytes.ptr(), int(bytes.size()), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}

String Marshalls::raw_to_base64(const Vector<uint8_t> &p_array) {
	return core_bind_marshalls_local::encode_base64(p_array.ptr(), p_array.size());
}

Vector<uint8_t> Marshalls::base64_to_raw(const String &p_str) {
	Vector<uint8_t> bytes;
	if (!core_bind_marshalls_local::decode_base64(p_str, 1, bytes)) {
		ERR_REPORT_("Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &arr_len, (unsigned char "
					"*)cstr.get_data(), strlen) != OK\" is true. Returning: Vector<uint8_t>()");
		return Vector<uint8_t>();
	}
	return bytes;
}

String Marshalls::utf8_to_base64(const String &p_str) {
	if (p_str.is_empty()) {
		return String();
	}
	const CharString text = p_str.utf8();
	return core_bind_marshalls_local::encode_base64(reinterpret_cast<const uint8_t *>(text.get_data()), text.length());
}

String Marshalls::base64_to_utf8(const String &p_str) {
	Vector<uint8_t> bytes;
	if (!core_bind_marshalls_local::decode_base64(p_str, 2, bytes)) {
		ERR_REPORT_("Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), "
					"strlen) != OK\" is true. Returning: String()");
		return String();
	}
	bytes.push_back(0);
	String result;
	result.append_utf8(reinterpret_cast<const char *>(bytes.ptr()));
	return result;
}

Marshalls::~Marshalls() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

} // namespace CoreBind
