#pragma once

// HMACContextMbedTLS: HMAC over SHA-1 and SHA-256 through mbedTLS's message
// digests. Idle until start, running until finish, then idle again. The
// library context is wiped before it is freed.

#include "core/crypto/crypto.h"

class HMACContextMbedTLS : public HMACContext {
	HashingContext::HashType hash_type = HashingContext::HASH_MD5;
	int hash_len = 0;
	void *ctx = nullptr;

	static HMACContext *create(bool p_notify_postinitialize);
	void free_context();

public:
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	Error start(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key) override;
	Error update(const Vector<uint8_t> &p_data) override;
	Vector<uint8_t> finish() override;

	~HMACContextMbedTLS() override;
};
