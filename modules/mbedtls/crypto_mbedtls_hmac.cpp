#include "modules/mbedtls/crypto_mbedtls.h"

#include <mbedtls/platform_util.h>

mbedtls_md_type_t CryptoMbedTLS::md_type_from_hashtype(HashingContext::HashType p_hash_type, int &r_size) {
	switch (p_hash_type) {
		case HashingContext::HASH_MD5:
			r_size = 16;
			return MBEDTLS_MD_MD5;
		case HashingContext::HASH_SHA1:
			r_size = 20;
			return MBEDTLS_MD_SHA1;
		case HashingContext::HASH_SHA256:
			r_size = 32;
			return MBEDTLS_MD_SHA256;
	}
	r_size = 0;
	ERR_FAIL_V_MSG(MBEDTLS_MD_NONE, "Invalid hash type.");
}

HMACContext *HMACContextMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<HMACContextMbedTLS>(p_notify_postinitialize);
}

HMACContextMbedTLS::~HMACContextMbedTLS() {
	free_context();
}

void HMACContextMbedTLS::free_context() {
	if (ctx == nullptr) {
		return;
	}
	mbedtls_md_free(ctx);
	mbedtls_platform_zeroize(ctx, sizeof(mbedtls_md_context_t));
	memdelete(ctx);
	ctx = nullptr;
	hash_len = 0;
}

Error HMACContextMbedTLS::start(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key) {
	ERR_FAIL_COND_V_MSG(ctx != nullptr, ERR_FILE_ALREADY_IN_USE, "HMACContext already started.");
	ERR_FAIL_COND_V_MSG(p_key.is_empty(), ERR_INVALID_PARAMETER, "Key must not be empty.");
	hash_type = p_hash_type;
	const mbedtls_md_type_t type = CryptoMbedTLS::md_type_from_hashtype(p_hash_type, hash_len);
	const bool allowed = type == MBEDTLS_MD_SHA1 || type == MBEDTLS_MD_SHA256;
	if (!allowed) {
		hash_len = 0;
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Unsupported hash type.");
	}
	ctx = memnew(mbedtls_md_context_t);
	mbedtls_md_init(ctx);
	int err = mbedtls_md_setup(ctx, mbedtls_md_info_from_type(type), 1);
	if (err == 0) {
		err = mbedtls_md_hmac_starts(ctx, p_key.ptr(), size_t(p_key.size()));
	}
	if (err != 0) {
		free_context();
		return FAILED;
	}
	return OK;
}

Error HMACContextMbedTLS::update(const Vector<uint8_t> &p_data) {
	ERR_FAIL_NULL_V_MSG(ctx, ERR_INVALID_DATA, "Start must be called before update.");
	ERR_FAIL_COND_V_MSG(p_data.is_empty(), ERR_INVALID_PARAMETER, "Src must not be empty.");
	return mbedtls_md_hmac_update(ctx, p_data.ptr(), size_t(p_data.size())) == 0 ? OK : FAILED;
}

Vector<uint8_t> HMACContextMbedTLS::finish() {
	ERR_FAIL_NULL_V_MSG(ctx, Vector<uint8_t>(), "Start must be called before finish.");
	ERR_FAIL_COND_V_MSG(hash_len == 0, Vector<uint8_t>(), "Unsupported hash type.");
	Vector<uint8_t> digest;
	digest.resize(hash_len);
	const int err = mbedtls_md_hmac_finish(ctx, digest.ptrw());
	free_context();
	ERR_FAIL_COND_V_MSG(err != 0, Vector<uint8_t>(), "Error received while finishing HMAC");
	return digest;
}
