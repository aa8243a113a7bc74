// Keys and certificates from outside, through the mbedTLS back end. The first
// byte chooses: 0 a private key and 1 a public key as PEM text, anything else
// certificates as raw bytes (PEM or DER). Whatever parses writes PEM that
// parses again to the same text.

#include "fuzz/fuzz_setup.h"

#include "core/crypto/crypto.h"
#include "modules/mbedtls/register_types.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_setup();
	fuzz_register_core_types();
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	// Registered after the core types' exit handler, so it runs first.
	std::atexit([] { uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE); });
	return 0;
}

namespace fuzz_crypto_keys_local {

void check_key(const String &p_text, bool p_public_only) {
	Ref<CryptoKey> key = CryptoKey::create();
	if (key->load_from_string(p_text, p_public_only) != OK) {
		return;
	}
	const String written = key->save_to_string(p_public_only);
	Ref<CryptoKey> again = CryptoKey::create();
	FUZZ_CHECK(again->load_from_string(written, p_public_only) == OK);
	FUZZ_CHECK(again->save_to_string(p_public_only) == written);
}

void check_certificates(const uint8_t *p_data, size_t p_size) {
	// The PEM reader needs a terminating zero byte, counted in the length.
	std::vector<uint8_t> bytes(p_data, p_data + p_size);
	bytes.push_back(0);
	Ref<X509Certificate> chain = X509Certificate::create();
	if (chain->load_from_memory(bytes.data(), int(bytes.size())) != OK) {
		return;
	}
	const String written = chain->save_to_string();
	Ref<X509Certificate> again = X509Certificate::create();
	FUZZ_CHECK(written.is_empty() || again->load_from_string(written) == OK);
	FUZZ_CHECK(again->save_to_string() == written);
}

} // namespace fuzz_crypto_keys_local

using namespace fuzz_crypto_keys_local;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size < 1 || p_size > (1 << 16)) {
		return 0;
	}
	if (p_data[0] < 2) {
		check_key(String::from_utf8(reinterpret_cast<const char *>(p_data + 1), int(p_size - 1)), p_data[0] == 1);
	} else {
		check_certificates(p_data + 1, p_size - 1);
	}
	return 0;
}
