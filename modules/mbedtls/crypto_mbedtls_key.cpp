#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"

#include <mbedtls/platform_util.h>

#include <cstring>

namespace crypto_mbedtls_key_local {

// Room for the PEM text of any key the library can hold.
constexpr size_t PEM_KEY_BUFFER_SIZE = 16000;

// Owner read and write only: a saved private key is a secret in clear.
constexpr uint32_t PRIVATE_KEY_PERMISSIONS = 0600;

} // namespace crypto_mbedtls_key_local

using namespace crypto_mbedtls_key_local;

CryptoKey *CryptoKeyMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<CryptoKeyMbedTLS>(p_notify_postinitialize);
}

Error CryptoKeyMbedTLS::parse(const uint8_t *p_buffer, size_t p_length, bool p_public_only) {
	// Parsed beside the held key, which a live session may be using: the held
	// key is replaced only by a complete new one.
	mbedtls_pk_context parsed;
	mbedtls_pk_init(&parsed);
	const int ret = p_public_only ? mbedtls_pk_parse_public_key(&parsed, p_buffer, p_length)
								  : mbedtls_pk_parse_key(&parsed, p_buffer, p_length, nullptr, 0);
	if (ret != 0) {
		mbedtls_pk_free(&parsed);
		ERR_FAIL_V_MSG(FAILED, "Error parsing key '" + itos(ret) + "'.");
	}
	mbedtls_pk_free(&pkey);
	pkey = parsed;
	public_only = p_public_only;
	return OK;
}

Error CryptoKeyMbedTLS::load(const String &p_path, bool p_public_only) {
	ERR_FAIL_COND_V_MSG(locks, ERR_ALREADY_IN_USE, "Key is in use");
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), ERR_INVALID_PARAMETER, "Cannot open CryptoKeyMbedTLS file '" + p_path + "'.");
	// The PEM readers need a terminating zero byte, counted in the length.
	const uint64_t length = f->get_length();
	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int64_t(length) + 1) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t read = f->get_buffer(buffer.ptrw(), length);
	buffer.set(int64_t(read), 0);
	const Error err = parse(buffer.ptr(), size_t(read) + 1, p_public_only);
	mbedtls_platform_zeroize(buffer.ptrw(), size_t(buffer.size()));
	return err;
}

Error CryptoKeyMbedTLS::load_from_string(const String &p_string_key, bool p_public_only) {
	const CharString text = p_string_key.utf8();
	return parse(reinterpret_cast<const uint8_t *>(text.get_data()), size_t(text.length()) + 1, p_public_only);
}

int CryptoKeyMbedTLS::write_pem(bool p_public_only, Vector<uint8_t> &r_pem) {
	uint8_t buffer[PEM_KEY_BUFFER_SIZE] = {};
	const int ret = p_public_only ? mbedtls_pk_write_pubkey_pem(&pkey, buffer, sizeof(buffer))
								  : mbedtls_pk_write_key_pem(&pkey, buffer, sizeof(buffer));
	if (ret == 0) {
		const size_t length = strnlen(reinterpret_cast<const char *>(buffer), sizeof(buffer));
		r_pem.resize(int64_t(length));
		memcpy(r_pem.ptrw(), buffer, length);
	}
	mbedtls_platform_zeroize(buffer, sizeof(buffer));
	return ret;
}

Error CryptoKeyMbedTLS::save(const String &p_path, bool p_public_only) {
	// The text is made first and written beside the target, so that a key that
	// cannot be written leaves the previous file as it was.
	Vector<uint8_t> pem;
	const int ret = write_pem(p_public_only, pem);
	ERR_FAIL_COND_V_MSG(ret != 0, FAILED, "Error writing key '" + itos(ret) + "'.");
	FileAccessSafeSave file;
	if (file.open(p_path) != OK) {
		mbedtls_platform_zeroize(pem.ptrw(), size_t(pem.size()));
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Cannot save CryptoKeyMbedTLS file '" + p_path + "'.");
	}
	file.get_file()->store_buffer(pem.ptr(), uint64_t(pem.size()));
	mbedtls_platform_zeroize(pem.ptrw(), size_t(pem.size()));
	const Error err = file.commit();
	if (err == OK && !p_public_only) {
		FileAccess::set_unix_permissions(p_path, PRIVATE_KEY_PERMISSIONS);
	}
	return err;
}

String CryptoKeyMbedTLS::save_to_string(bool p_public_only) {
	Vector<uint8_t> pem;
	const int ret = write_pem(p_public_only, pem);
	ERR_FAIL_COND_V_MSG(ret != 0, String(), "Error saving key '" + itos(ret) + "'.");
	const String text = String::from_utf8(reinterpret_cast<const char *>(pem.ptr()), int(pem.size()));
	mbedtls_platform_zeroize(pem.ptrw(), size_t(pem.size()));
	return text;
}
