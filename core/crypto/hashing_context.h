#pragma once

// HashingContext: the names of the engine's hash algorithms, used by the HMAC
// and signing APIs. The incremental hashing object itself is not built yet.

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
};

VARIANT_ENUM_CAST(HashingContext::HashType);
