#include "core/crypto/aes_context.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Error AESContext::start(Mode p_mode, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_COND_V_MSG(mode != MODE_MAX, ERR_ALREADY_IN_USE,
						"AESContext already started. Call 'finish' before starting a new one.");
	ERR_FAIL_COND_V_MSG(p_mode < 0 || p_mode >= MODE_MAX, ERR_INVALID_PARAMETER, "Invalid mode requested.");
	const int key_bits = int(p_key.size()) * 8;
	ERR_FAIL_COND_V_MSG(key_bits != 128 && key_bits != 256, ERR_INVALID_PARAMETER,
						"AES key must be either 16 or 32 bytes");
	const bool cbc = p_mode == MODE_CBC_ENCRYPT || p_mode == MODE_CBC_DECRYPT;
	if (cbc) {
		ERR_FAIL_COND_V_MSG(p_iv.size() != 16, ERR_INVALID_PARAMETER,
							"The initialization vector (IV) must be exactly 16 bytes.");
	}
	const bool encrypt = p_mode == MODE_ECB_ENCRYPT || p_mode == MODE_CBC_ENCRYPT;
	const Error err =
			encrypt ? cipher.set_encode_key(p_key.ptr(), key_bits) : cipher.set_decode_key(p_key.ptr(), key_bits);
	ERR_FAIL_COND_V(err != OK, err);
	iv = cbc ? p_iv : Vector<uint8_t>();
	mode = p_mode;
	return OK;
}

Vector<uint8_t> AESContext::update(const Vector<uint8_t> &p_src) {
	ERR_FAIL_COND_V_MSG(mode < 0 || mode >= MODE_MAX, Vector<uint8_t>(),
						"AESContext not started. Call 'start' before calling 'update'.");
	const int64_t len = p_src.size();
	ERR_FAIL_COND_V_MSG(len % 16, Vector<uint8_t>(),
						"The number of bytes to be encrypted must be multiple of 16. Add padding if needed");
	Vector<uint8_t> out;
	out.resize(len);
	const uint8_t *src = p_src.ptr();
	uint8_t *dst = out.ptrw();
	Error err = OK;
	switch (mode) {
		case MODE_ECB_ENCRYPT:
		case MODE_ECB_DECRYPT:
			for (int64_t i = 0; i < len && err == OK; i += 16) {
				err = mode == MODE_ECB_ENCRYPT ? cipher.encrypt_ecb(src + i, dst + i)
											   : cipher.decrypt_ecb(src + i, dst + i);
			}
			break;
		case MODE_CBC_ENCRYPT:
			err = cipher.encrypt_cbc(size_t(len), iv.ptrw(), src, dst);
			break;
		default:
			err = cipher.decrypt_cbc(size_t(len), iv.ptrw(), src, dst);
			break;
	}
	ERR_FAIL_COND_V(err != OK, Vector<uint8_t>());
	return out;
}

Vector<uint8_t> AESContext::get_iv_state() {
	ERR_FAIL_COND_V_MSG(mode != MODE_CBC_ENCRYPT && mode != MODE_CBC_DECRYPT, Vector<uint8_t>(),
						"Calling 'get_iv_state' only makes sense when the context is started in CBC mode.");
	return iv;
}

void AESContext::finish() {
	mode = MODE_MAX;
	iv.clear();
}

void AESContext::_bind_methods() {
	ClassDB::bind_method("start", &AESContext::start, Vector<uint8_t>());
	ClassDB::bind_method("update", &AESContext::update);
	ClassDB::bind_method("get_iv_state", &AESContext::get_iv_state);
	ClassDB::bind_method("finish", &AESContext::finish);

	BIND_ENUM_CONSTANT(MODE_ECB_ENCRYPT);
	BIND_ENUM_CONSTANT(MODE_ECB_DECRYPT);
	BIND_ENUM_CONSTANT(MODE_CBC_ENCRYPT);
	BIND_ENUM_CONSTANT(MODE_CBC_DECRYPT);
	BIND_ENUM_CONSTANT(MODE_MAX);
}
