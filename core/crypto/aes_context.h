#pragma once

// AESContext: raw AES in ECB or CBC mode over whole 16-byte blocks, 128- or
// 256-bit keys. No padding and no authentication: the caller pads the last
// block, checks integrity and keeps the keys. In CBC the chain continues
// across update() calls. One thread at a time.

#include "core/crypto/crypto_core.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class AESContext : public RefCounted {
	ZVCLASS(AESContext, RefCounted);

public:
	enum Mode {
		MODE_ECB_ENCRYPT,
		MODE_ECB_DECRYPT,
		MODE_CBC_ENCRYPT,
		MODE_CBC_DECRYPT,
		MODE_MAX
	};

private:
	Mode mode = MODE_MAX;
	CryptoCore::AESCipher cipher;
	Vector<uint8_t> iv;

protected:
	static void _bind_methods();

public:
	Error start(Mode p_mode, const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	// Empty on an error.
	Vector<uint8_t> update(const Vector<uint8_t> &p_src);
	Vector<uint8_t> get_iv_state();
	void finish();
};

VARIANT_ENUM_CAST(AESContext::Mode);
