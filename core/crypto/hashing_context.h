#pragma once

// HashingContext: an MD5, SHA-1 or SHA-256 digest computed incrementally:
// start, feed chunks, finish. Its HashType also names the digest types for the
// HMAC and signing APIs. One thread at a time.

#include "core/object/ref_counted.h"
#include "core/variant/variant.h"

class HashingContext : public RefCounted {
	ZVCLASS(HashingContext, RefCounted);

public:
	enum HashType {
		HASH_MD5,
		HASH_SHA1,
		HASH_SHA256,
	};

private:
	// The crypto core's context of `type` while a digest runs, else null.
	void *ctx = nullptr;
	HashType type = HASH_MD5;

	void _create_ctx(HashType p_type);
	void _delete_ctx();

protected:
	static void _bind_methods();

public:
	Error start(HashType p_type);
	Error update(const PackedByteArray &p_chunk);
	PackedByteArray finish();

	~HashingContext() override;
};

VARIANT_ENUM_CAST(HashingContext::HashType);
