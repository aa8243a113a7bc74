#include "core/io/file_access_encrypted.h"

#include "core/os/mutex.h"

#include <mbedtls/aes.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md5.h>

namespace file_access_encrypted_local {

constexpr uint32_t MAGIC = 0x4345565A; // "ZVEC"
// The padded contents are staged with a 32-bit count.
constexpr uint64_t MAX_PLAIN_LENGTH = 0xFFFFFFF0ull;

struct RandomGenerator {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context ctr_drbg;
};

Mutex random_mutex;
RandomGenerator *random_generator = nullptr;

Error random_bytes(uint8_t *r_buffer, size_t p_count) {
	MutexLock guard(random_mutex);
	if (!random_generator) {
		random_generator = memnew(RandomGenerator);
		mbedtls_entropy_init(&random_generator->entropy);
		mbedtls_ctr_drbg_init(&random_generator->ctr_drbg);
		if (mbedtls_ctr_drbg_seed(&random_generator->ctr_drbg, mbedtls_entropy_func, &random_generator->entropy,
								  nullptr, 0) != 0) {
			mbedtls_ctr_drbg_free(&random_generator->ctr_drbg);
			mbedtls_entropy_free(&random_generator->entropy);
			memdelete(random_generator);
			random_generator = nullptr;
			ERR_FAIL_V_MSG(FAILED, "Failed to initialize random number generator.");
		}
	}
	return mbedtls_ctr_drbg_random(&random_generator->ctr_drbg, r_buffer, p_count) == 0 ? OK : FAILED;
}

void md5(const uint8_t *p_data, size_t p_len, uint8_t r_hash[16]) {
	mbedtls_md5_ret(p_data, p_len, r_hash);
}

// AES-256-CFB128 in place; both directions use the encryption key schedule.
void aes_cfb(const Vector<uint8_t> &p_key, const Vector<uint8_t> &p_iv, uint8_t *p_data, size_t p_len, bool p_encrypt) {
	mbedtls_aes_context ctx;
	mbedtls_aes_init(&ctx);
	mbedtls_aes_setkey_enc(&ctx, p_key.ptr(), 256);
	uint8_t iv[16];
	memcpy(iv, p_iv.ptr(), 16);
	size_t offset = 0;
	mbedtls_aes_crypt_cfb128(&ctx, p_encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT, p_len, &offset, iv, p_data,
							 p_data);
	mbedtls_aes_free(&ctx);
}

uint64_t padded(uint64_t p_length) {
	return (p_length + 15) & ~uint64_t(15);
}

} // namespace file_access_encrypted_local

Error FileAccessEncrypted::open_and_parse(const Ref<FileAccess> &p_base, const Vector<uint8_t> &p_key, Mode p_mode,
										  bool p_with_magic, const Vector<uint8_t> &p_iv) {
	ERR_FAIL_COND_V_MSG(
			file.is_valid(), ERR_ALREADY_IN_USE,
			vformat("Can't open file while another file from path '%s' is open.", file->get_path_absolute()));
	ERR_FAIL_COND_V(p_key.size() != 32, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
	pos = 0;
	eofn = false;
	use_magic = p_with_magic;
	key = p_key;
	if (p_mode == MODE_WRITE_AES256) {
		data.clear();
		writing = true;
		if (p_iv.is_empty()) {
			iv.resize(16);
			const Error err = file_access_encrypted_local::random_bytes(iv.ptrw(), 16);
			ERR_FAIL_COND_V(err != OK, err);
		} else {
			ERR_FAIL_COND_V(p_iv.size() != 16, ERR_INVALID_PARAMETER);
			iv = p_iv;
		}
		file = p_base;
		return OK;
	}
	ERR_FAIL_COND_V(p_mode != MODE_READ, ERR_INVALID_PARAMETER);
	writing = false;
	return _open_read(p_base);
}

Error FileAccessEncrypted::_open_read(const Ref<FileAccess> &p_base) {
	if (use_magic) {
		ERR_FAIL_COND_V(p_base->get_32() != file_access_encrypted_local::MAGIC, ERR_FILE_UNRECOGNIZED);
	}
	uint8_t md5d[16];
	p_base->get_buffer(md5d, 16);
	length = p_base->get_64();
	iv.resize(16);
	p_base->get_buffer(iv.ptrw(), 16);
	base = p_base->get_position();
	// The length comes from the file: it must fit in what the file holds.
	ERR_FAIL_COND_V(length > p_base->get_length() || p_base->get_length() - length < base, ERR_FILE_CORRUPT);
	const uint64_t ds = file_access_encrypted_local::padded(length);
	ERR_FAIL_COND_V(data.resize(int64_t(ds)) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t blen = p_base->get_buffer(data.ptrw(), ds);
	if (blen != ds) {
		data.clear();
		ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	file_access_encrypted_local::aes_cfb(key, iv, data.ptrw(), size_t(ds), false);
	data.resize(int64_t(length));
	uint8_t hash[16];
	file_access_encrypted_local::md5(data.ptr(), size_t(length), hash);
	if (memcmp(hash, md5d, 16) != 0) {
		data.clear();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT,
					   "The MD5 sum of the decrypted file does not match the expected value. It could be that the "
					   "file is corrupt, or that the provided decryption key is invalid.");
	}
	file = p_base;
	return OK;
}

Error FileAccessEncrypted::open_and_parse_password(const Ref<FileAccess> &p_base, const String &p_key, Mode p_mode) {
	const String digest = p_key.md5_text();
	const CharString cs = digest.utf8();
	ERR_FAIL_COND_V(cs.length() != 32, ERR_INVALID_PARAMETER);
	Vector<uint8_t> key_bytes;
	key_bytes.resize(32);
	memcpy(key_bytes.ptrw(), cs.get_data(), 32);
	return open_and_parse(p_base, key_bytes, p_mode, true);
}

void FileAccessEncrypted::_close() {
	if (file.is_null()) {
		return;
	}
	if (writing) {
		const uint64_t len = file_access_encrypted_local::padded(uint64_t(data.size()));
		uint8_t hash[16];
		file_access_encrypted_local::md5(data.ptr(), size_t(data.size()), hash);
		Vector<uint8_t> staged;
		if (staged.resize(int64_t(len)) == OK) {
			if (len > 0) {
				memset(staged.ptrw(), 0, size_t(len));
				memcpy(staged.ptrw(), data.ptr(), size_t(data.size()));
			}
			file_access_encrypted_local::aes_cfb(key, iv, staged.ptrw(), size_t(len), true);
			bool ok = !use_magic || file->store_32(file_access_encrypted_local::MAGIC);
			ok = ok && file->store_buffer(hash, 16) && file->store_64(uint64_t(data.size())) &&
				 file->store_buffer(iv.ptr(), 16) && (len == 0 || file->store_buffer(staged.ptr(), len));
			if (!ok) {
				ERR_PRINT(vformat("Writing the encrypted stream to '%s' failed.", file->get_path()));
			}
		} else {
			ERR_PRINT("Can't stage the encrypted stream.");
		}
		data.clear();
	}
	file.unref();
}

void FileAccessEncrypted::seek(uint64_t p_position) {
	pos = MIN(p_position, uint64_t(data.size()));
	eofn = false;
}

void FileAccessEncrypted::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(data.size()) + p_position));
}

uint64_t FileAccessEncrypted::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(writing, UINT64_MAX, "File has not been opened in read mode.");
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, UINT64_MAX);
	const uint64_t to_copy = MIN(p_length, uint64_t(data.size()) - pos);
	memcpy(p_dst, data.ptr() + pos, size_t(to_copy));
	pos += to_copy;
	if (to_copy < p_length) {
		eofn = true;
	}
	return to_copy;
}

void FileAccessEncrypted::flush() {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

bool FileAccessEncrypted::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	ERR_FAIL_COND_V_MSG(pos + p_length > file_access_encrypted_local::MAX_PLAIN_LENGTH, false,
						"Encrypted files are limited to 4 GiB.");
	if (pos + p_length >= uint64_t(data.size())) {
		ERR_FAIL_COND_V(data.resize(int64_t(pos + p_length)) != OK, false);
	}
	memcpy(data.ptrw() + pos, p_src, size_t(p_length));
	pos += p_length;
	return true;
}

bool FileAccessEncrypted::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint32_t FileAccessEncrypted::_get_unix_permissions(const String &p_file) {
	return file.is_valid() ? file->_get_unix_permissions(p_file) : 0;
}

Error FileAccessEncrypted::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return file.is_valid() ? file->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessEncrypted::_get_hidden_attribute(const String &p_file) {
	return file.is_valid() && file->_get_hidden_attribute(p_file);
}

Error FileAccessEncrypted::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return file.is_valid() ? file->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessEncrypted::_get_read_only_attribute(const String &p_file) {
	return file.is_valid() && file->_get_read_only_attribute(p_file);
}

Error FileAccessEncrypted::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return file.is_valid() ? file->_set_read_only_attribute(p_file, p_ro) : FAILED;
}

uint64_t FileAccessEncrypted::_get_modified_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessEncrypted::_get_access_time(const String &p_file) {
	return file.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessEncrypted::_get_size(const String &p_file) {
	return file.is_valid() ? FileAccess::get_size(p_file) : -1;
}

String FileAccessEncrypted::get_path() const {
	return file.is_valid() ? file->get_path() : String();
}

String FileAccessEncrypted::get_path_absolute() const {
	return file.is_valid() ? file->get_path_absolute() : String();
}

void FileAccessEncrypted::deinitialize() {
	MutexLock guard(file_access_encrypted_local::random_mutex);
	if (file_access_encrypted_local::random_generator) {
		mbedtls_ctr_drbg_free(&file_access_encrypted_local::random_generator->ctr_drbg);
		mbedtls_entropy_free(&file_access_encrypted_local::random_generator->entropy);
		memdelete(file_access_encrypted_local::random_generator);
		file_access_encrypted_local::random_generator = nullptr;
	}
}

FileAccessEncrypted::~FileAccessEncrypted() {
	_close();
}
