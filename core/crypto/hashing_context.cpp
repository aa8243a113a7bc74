#include "core/crypto/hashing_context.h"

#include "core/crypto/crypto_core.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

void HashingContext::_create_ctx(HashType p_type) {
	type = p_type;
	switch (p_type) {
		case HASH_MD5:
			ctx = memnew(CryptoCore::MD5Context);
			break;
		case HASH_SHA1:
			ctx = memnew(CryptoCore::SHA1Context);
			break;
		case HASH_SHA256:
			ctx = memnew(CryptoCore::SHA256Context);
			break;
		default:
			ctx = nullptr;
	}
}

void HashingContext::_delete_ctx() {
	switch (type) {
		case HASH_MD5:
			memdelete(static_cast<CryptoCore::MD5Context *>(ctx));
			break;
		case HASH_SHA1:
			memdelete(static_cast<CryptoCore::SHA1Context *>(ctx));
			break;
		case HASH_SHA256:
			memdelete(static_cast<CryptoCore::SHA256Context *>(ctx));
			break;
	}
	ctx = nullptr;
}

Error HashingContext::start(HashType p_type) {
	ERR_FAIL_COND_V(ctx != nullptr, ERR_ALREADY_IN_USE);
	_create_ctx(p_type);
	ERR_FAIL_NULL_V(ctx, ERR_UNAVAILABLE);
	switch (type) {
		case HASH_MD5:
			return static_cast<CryptoCore::MD5Context *>(ctx)->start();
		case HASH_SHA1:
			return static_cast<CryptoCore::SHA1Context *>(ctx)->start();
		case HASH_SHA256:
			return static_cast<CryptoCore::SHA256Context *>(ctx)->start();
	}
	return ERR_UNAVAILABLE;
}

Error HashingContext::update(const PackedByteArray &p_chunk) {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	const size_t len = size_t(p_chunk.size());
	ERR_FAIL_COND_V(len == 0, FAILED);
	const uint8_t *r = p_chunk.ptr();
	switch (type) {
		case HASH_MD5:
			return static_cast<CryptoCore::MD5Context *>(ctx)->update(r, len);
		case HASH_SHA1:
			return static_cast<CryptoCore::SHA1Context *>(ctx)->update(r, len);
		case HASH_SHA256:
			return static_cast<CryptoCore::SHA256Context *>(ctx)->update(r, len);
	}
	return FAILED;
}

PackedByteArray HashingContext::finish() {
	ERR_FAIL_NULL_V(ctx, PackedByteArray());
	PackedByteArray out;
	Error err = FAILED;
	switch (type) {
		case HASH_MD5:
			out.resize(16);
			err = static_cast<CryptoCore::MD5Context *>(ctx)->finish(out.ptrw());
			break;
		case HASH_SHA1:
			out.resize(20);
			err = static_cast<CryptoCore::SHA1Context *>(ctx)->finish(out.ptrw());
			break;
		case HASH_SHA256:
			out.resize(32);
			err = static_cast<CryptoCore::SHA256Context *>(ctx)->finish(out.ptrw());
			break;
	}
	_delete_ctx();
	ERR_FAIL_COND_V(err != OK, PackedByteArray());
	return out;
}

HashingContext::~HashingContext() {
	if (ctx) {
		_delete_ctx();
	}
}

void HashingContext::_bind_methods() {
	ClassDB::bind_method("start", &HashingContext::start);
	ClassDB::bind_method("update", &HashingContext::update);
	ClassDB::bind_method("finish", &HashingContext::finish);

	BIND_ENUM_CONSTANT(HASH_MD5);
	BIND_ENUM_CONSTANT(HASH_SHA1);
	BIND_ENUM_CONSTANT(HASH_SHA256);
}
