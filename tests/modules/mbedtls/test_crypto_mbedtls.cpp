#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/object/class_db.h"
#include "modules/mbedtls/register_types.h"
#include "tests/modules/mbedtls/mbedtls_test_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_crypto_mbedtls_local {

Vector<uint8_t> bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

std::string hex_of(const Vector<uint8_t> &p_bytes) {
	static const char DIGITS[] = "0123456789abcdef";
	std::string text;
	for (const uint8_t byte : p_bytes) {
		text += DIGITS[byte >> 4];
		text += DIGITS[byte & 15];
	}
	return text;
}

std::string read_text(const std::filesystem::path &p_path) {
	std::ifstream file(p_path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

String path_text(const std::filesystem::path &p_path) {
	return String::from_utf8(p_path.string().c_str());
}

// A key and a certificate made by the back end, as their own classes.
CryptoKeyMbedTLS *key_impl(const Ref<CryptoKey> &p_key) {
	return Object::cast_to<CryptoKeyMbedTLS>(p_key.ptr());
}

X509CertificateMbedTLS *certificate_impl(const Ref<X509Certificate> &p_certificate) {
	return Object::cast_to<X509CertificateMbedTLS>(p_certificate.ptr());
}

int chain_length(const Ref<X509Certificate> &p_certificate) {
	int count = 0;
	for (const mbedtls_x509_crt *crt = certificate_impl(p_certificate)->get_chain(); crt && crt->raw.len;
		 crt = crt->next) {
		count++;
	}
	return count;
}

class MbedTLSModule : public MbedTLSTest {};

class MbedTLSFiles : public MbedTLSFilesTest {};

// RFC 4231 test cases 1 and 2 (SHA-256), RFC 2202 test case 2 (SHA-1); the
// data arrives in two updates.
TEST_F(MbedTLSModule, HmacMatchesThePublishedVectors) {
	const struct {
		HashingContext::HashType type;
		std::string key;
		std::string data;
		const char *digest;
	} cases[] = {
			{HashingContext::HASH_SHA256, std::string(20, '\x0b'), "Hi There",
			 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
			{HashingContext::HASH_SHA256, "Jefe", "what do ya want for nothing?",
			 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
			{HashingContext::HASH_SHA1, "Jefe", "what do ya want for nothing?",
			 "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
	};
	Ref<Crypto> crypto = Crypto::create();
	for (const auto &test : cases) {
		Ref<HMACContext> hmac = HMACContext::create();
		ASSERT_TRUE(hmac.is_valid());
		ASSERT_EQ(hmac->start(test.type, bytes_of(test.key)), OK);
		const size_t half = test.data.size() / 2;
		ASSERT_EQ(hmac->update(bytes_of(test.data.substr(0, half))), OK);
		ASSERT_EQ(hmac->update(bytes_of(test.data.substr(half))), OK);
		EXPECT_EQ(hex_of(hmac->finish()), test.digest);
		// Idle again: a new computation may start.
		EXPECT_EQ(hmac->start(test.type, bytes_of(test.key)), OK);
		// The one-shot form gives the same digest.
		EXPECT_EQ(hex_of(crypto->hmac_digest(test.type, bytes_of(test.key), bytes_of(test.data))), test.digest);
	}
}

TEST_F(MbedTLSModule, HmacRefusesOutOfOrderCallsAndMd5) {
	Ref<HMACContext> hmac = HMACContext::create();
	ASSERT_TRUE(hmac.is_valid());
	EXPECT_EQ(hmac->get_class(), String("HMACContext"));
	ErrorCapture capture;
	EXPECT_EQ(hmac->update(bytes_of("x")), ERR_INVALID_DATA);
	EXPECT_TRUE(hmac->finish().is_empty());
	EXPECT_EQ(hmac->start(HashingContext::HASH_MD5, bytes_of("k")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(hmac->start(HashingContext::HASH_SHA256, Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	ASSERT_EQ(hmac->start(HashingContext::HASH_SHA256, bytes_of("k")), OK);
	EXPECT_EQ(hmac->start(HashingContext::HASH_SHA256, bytes_of("k")), ERR_FILE_ALREADY_IN_USE);
	EXPECT_EQ(hmac->update(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Start must be called before update.", "Start must be called before finish.",
										"Unsupported hash type.", "Key must not be empty.",
										"HMACContext already started.", "Src must not be empty."}));
}

// The one-shot digest fails as a whole when the context refuses a step.
TEST_F(MbedTLSModule, HmacDigestFailsWhenAStepIsRefused) {
	Ref<Crypto> crypto = Crypto::create();
	const struct {
		HashingContext::HashType type;
		std::string key;
		std::string message;
	} cases[] = {
			{HashingContext::HASH_SHA256, "key", ""},
			{HashingContext::HASH_MD5, "key", "message"},
			{HashingContext::HASH_SHA1, "", "message"},
	};
	for (const auto &test : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(crypto->hmac_digest(test.type, bytes_of(test.key), bytes_of(test.message)).is_empty());
		ASSERT_EQ(capture.get_errors().size(), 2u) << test.key << "/" << test.message;
		EXPECT_EQ(capture.get_errors()[1].error, "Condition \"err != OK\" is true. Returning: Vector<uint8_t>()");
	}
}

TEST_F(MbedTLSModule, ConstantTimeCompareComparesWholeContents) {
	Ref<Crypto> crypto = Crypto::create();
	const std::string thousand(1000, 'z');
	const struct {
		std::string first;
		std::string second;
		bool equal;
	} cases[] = {
			{"", "", true},
			{"a", "a", true},
			{std::string(31, 'x'), std::string(31, 'x'), true},
			{std::string(32, 'x'), std::string(32, 'x'), true},
			{std::string(33, 'x'), std::string(33, 'x'), true},
			{thousand, thousand, true},
			{thousand, thousand.substr(1) + "y", false},
			{"y" + thousand.substr(1), thousand, false},
			{"abc", "abcd", false},
			{"", "a", false},
	};
	for (const auto &test : cases) {
		EXPECT_EQ(crypto->constant_time_compare(bytes_of(test.first), bytes_of(test.second)), test.equal)
				<< test.first.size() << "/" << test.second.size();
	}
}

TEST_F(MbedTLSModule, RandomBytesComeInAnyCount) {
	Ref<Crypto> crypto = Crypto::create();
	EXPECT_TRUE(crypto->generate_random_bytes(0).is_empty());
	// More than one request of the generator's largest size.
	const Vector<uint8_t> first = crypto->generate_random_bytes(2500);
	const Vector<uint8_t> second = crypto->generate_random_bytes(2500);
	ASSERT_EQ(first.size(), 2500);
	EXPECT_NE(first, second);
	// The last piece is filled too: 452 zero bytes at the end are not random.
	EXPECT_NE(hex_of(first.slice(2048)), std::string(452 * 2, '0'));
	ErrorCapture capture;
	EXPECT_TRUE(crypto->generate_random_bytes(-1).is_empty());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"p_bytes < 0\" is true. Returning: Vector<uint8_t>()");
}

TEST_F(MbedTLSModule, SelfSignedCertificateCarriesTheRequestedFields) {
	const Ref<X509Certificate> certificate = trusted().certificate;
	ASSERT_EQ(chain_length(certificate), 1);
	const mbedtls_x509_crt *crt = certificate_impl(certificate)->get_chain();
	char subject[256];
	char issuer[256];
	mbedtls_x509_dn_gets(subject, sizeof(subject), &crt->subject);
	mbedtls_x509_dn_gets(issuer, sizeof(issuer), &crt->issuer);
	EXPECT_STREQ(subject, "CN=localhost, O=Zorva, C=NL");
	EXPECT_STREQ(issuer, subject);
	EXPECT_EQ(crt->version, 3);
	EXPECT_EQ(crt->sig_md, MBEDTLS_MD_SHA256);
	EXPECT_EQ(crt->sig_pk, MBEDTLS_PK_RSA);
	EXPECT_EQ(crt->ca_istrue, 1);
	// The library stores a path length of 0 as 1.
	EXPECT_EQ(crt->max_pathlen, 1);
	EXPECT_EQ(crt->valid_from.year, 2014);
	EXPECT_EQ(crt->valid_to.year, 2034);
	// Twenty random bytes, with a leading zero byte when the first is above 0x7F.
	EXPECT_GE(crt->serial.len, 20u);
	EXPECT_LE(crt->serial.len, 21u);
	const mbedtls_rsa_context *rsa = mbedtls_pk_rsa(*key_impl(trusted().key)->get_context());
	EXPECT_EQ(mbedtls_mpi_cmp_int(&rsa->E, 65537), 0);
	EXPECT_EQ(mbedtls_pk_get_bitlen(key_impl(trusted().key)->get_context()), 2048u);
	EXPECT_FALSE(trusted().key->is_public_only());

	// Called from a script with only a key, the method takes its defaults.
	Ref<Crypto> crypto = Crypto::create();
	const Variant key = Variant(trusted().key.ptr());
	const Variant *arguments[] = {&key};
	Callable::CallError error;
	const Variant made = crypto->callp("generate_self_signed_certificate", arguments, 1, error);
	ASSERT_EQ(error.error, Callable::CallError::CALL_OK);
	const Ref<X509Certificate> defaults =
			Ref<X509Certificate>(Object::cast_to<X509Certificate>(made.operator Object *()));
	ASSERT_TRUE(defaults.is_valid());
	const mbedtls_x509_crt *default_crt = certificate_impl(defaults)->get_chain();
	mbedtls_x509_dn_gets(subject, sizeof(subject), &default_crt->subject);
	EXPECT_STREQ(subject, "CN=myserver, O=myorganisation, C=IT");
	EXPECT_EQ(default_crt->valid_from.year, 2014);
	EXPECT_EQ(default_crt->valid_to.year, 2034);
}

TEST_F(MbedTLSModule, SignaturesVerifyWithThePublicHalfOnly) {
	Ref<Crypto> crypto = Crypto::create();
	Ref<CryptoKey> public_key = CryptoKey::create();
	ASSERT_EQ(public_key->load_from_string(trusted().key->save_to_string(true), true), OK);
	EXPECT_TRUE(public_key->is_public_only());

	Vector<uint8_t> hash = crypto->generate_random_bytes(32);
	const Vector<uint8_t> signature = crypto->sign(HashingContext::HASH_SHA256, hash, trusted().key);
	ASSERT_EQ(signature.size(), 256);
	EXPECT_TRUE(crypto->verify(HashingContext::HASH_SHA256, hash, signature, public_key));
	EXPECT_FALSE(crypto->verify(HashingContext::HASH_SHA256, hash, signature, stranger().key));
	hash.set(0, uint8_t(hash[0] ^ 1));
	EXPECT_FALSE(crypto->verify(HashingContext::HASH_SHA256, hash, signature, public_key));

	ErrorCapture capture;
	EXPECT_TRUE(crypto->sign(HashingContext::HASH_SHA256, crypto->generate_random_bytes(20), trusted().key).is_empty());
	EXPECT_TRUE(crypto->sign(HashingContext::HASH_SHA256, hash, public_key).is_empty());
	EXPECT_TRUE(
			crypto->sign(HashingContext::HASH_SHA1, crypto->generate_random_bytes(20), Ref<CryptoKey>()).is_empty());
	EXPECT_FALSE(crypto->verify(HashingContext::HASH_SHA1, hash, signature, public_key));
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Invalid hash provided. Size must be 32",
										"Invalid key provided. Cannot sign with public_only keys.",
										"Invalid key provided.", "Invalid hash provided. Size must be 20"}));
}

TEST_F(MbedTLSModule, EncryptionRoundTripsThroughThePrivateKey) {
	Ref<Crypto> crypto = Crypto::create();
	Ref<CryptoKey> public_key = CryptoKey::create();
	ASSERT_EQ(public_key->load_from_string(trusted().key->save_to_string(true), true), OK);
	const Vector<uint8_t> plaintext = bytes_of("attack at dawn");
	const Vector<uint8_t> first = crypto->encrypt(public_key, plaintext);
	const Vector<uint8_t> second = crypto->encrypt(public_key, plaintext);
	ASSERT_EQ(first.size(), 256);
	EXPECT_NE(first, second);
	EXPECT_EQ(crypto->decrypt(trusted().key, first), plaintext);
	EXPECT_EQ(crypto->decrypt(trusted().key, second), plaintext);

	ErrorCapture capture;
	EXPECT_TRUE(crypto->decrypt(public_key, first).is_empty());
	EXPECT_TRUE(crypto->decrypt(stranger().key, first).is_empty());
	ASSERT_EQ(capture.get_shown_errors().size(), 2u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Invalid key provided. Cannot decrypt using a public_only key.");
	EXPECT_EQ(capture.get_shown_errors()[1].rfind("Error while decrypting: -", 0), 0u);
}

TEST_F(MbedTLSModule, KeysTravelAsPemText) {
	const String private_pem = trusted().key->save_to_string();
	const String public_pem = trusted().key->save_to_string(true);
	EXPECT_TRUE(private_pem.begins_with("-----BEGIN RSA PRIVATE KEY-----\n"));
	EXPECT_TRUE(public_pem.begins_with("-----BEGIN PUBLIC KEY-----\n"));

	Ref<CryptoKey> key = CryptoKey::create();
	ASSERT_EQ(key->load_from_string(private_pem), OK);
	EXPECT_FALSE(key->is_public_only());
	EXPECT_EQ(key->save_to_string(), private_pem);

	// A public key is not a private key; a failed parse keeps the held key.
	ErrorCapture capture;
	EXPECT_EQ(key->load_from_string(public_pem), FAILED);
	EXPECT_EQ(key->save_to_string(), private_pem);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0].rfind("Error parsing key '-", 0), 0u);
	// A key holding only its public half cannot write a private key.
	ASSERT_EQ(key->load_from_string(public_pem, true), OK);
	EXPECT_EQ(key->save_to_string(), String());
	EXPECT_EQ(capture.get_shown_errors().back().rfind("Error saving key '-", 0), 0u);
}

TEST_F(MbedTLSFiles, KeyFilesLoadSaveAndRefuseWhileInUse) {
	// A small key keeps the test quick; files do not care about the size.
	const Ref<CryptoKey> source = Ref<Crypto>(Crypto::create())->generate_rsa(1024);
	const String private_path = path_text(path_of("server.key"));
	const String public_path = path_text(path_of("server.pub"));
	ASSERT_EQ(source->save(private_path), OK);
	ASSERT_EQ(source->save(public_path, true), OK);
	EXPECT_EQ(read_text(path_of("server.key")), source->save_to_string().utf8().get_data());
	EXPECT_EQ(std::filesystem::status(path_of("server.key")).permissions() & std::filesystem::perms::all,
			  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

	Ref<CryptoKey> key = CryptoKey::create();
	ASSERT_EQ(key->load(private_path), OK);
	EXPECT_EQ(key->save_to_string(), source->save_to_string());
	ASSERT_EQ(key->load(public_path, true), OK);
	EXPECT_TRUE(key->is_public_only());

	ErrorCapture capture;
	// A failed save leaves the previous file whole.
	const std::string before = read_text(path_of("server.key"));
	EXPECT_EQ(key->save(private_path), FAILED);
	EXPECT_EQ(read_text(path_of("server.key")), before);
	EXPECT_EQ(key->load(public_path), FAILED);
	EXPECT_EQ(key->load(path_text(path_of("missing.key"))), ERR_INVALID_PARAMETER);
	key_impl(key)->lock();
	EXPECT_EQ(key->load(private_path), ERR_ALREADY_IN_USE);
	EXPECT_EQ(key->load_from_string(source->save_to_string()), OK);
	key_impl(key)->unlock();
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 4u);
	EXPECT_EQ(shown[0].rfind("Error writing key '-", 0), 0u);
	EXPECT_EQ(shown[1].rfind("Error parsing key '-", 0), 0u);
	EXPECT_EQ(shown[2], "Cannot open CryptoKeyMbedTLS file '" + path_of("missing.key").string() + "'.");
	EXPECT_EQ(shown[3], "Key is in use");
}

TEST_F(MbedTLSModule, CertificateChainsGrowWithEachLoad) {
	const String first = trusted().certificate->save_to_string();
	const String second = stranger().certificate->save_to_string();
	Ref<X509Certificate> chain = X509Certificate::create();
	EXPECT_EQ(chain->save_to_string(), String());
	ASSERT_EQ(chain->load_from_string(first), OK);
	ASSERT_EQ(chain->load_from_string(second), OK);
	EXPECT_EQ(chain_length(chain), 2);
	EXPECT_EQ(chain->save_to_string(), first + second);

	// DER bytes load too.
	const mbedtls_x509_crt *crt = certificate_impl(trusted().certificate)->get_chain();
	Ref<X509Certificate> der = X509Certificate::create();
	ASSERT_EQ(der->load_from_memory(crt->raw.p, int(crt->raw.len)), OK);
	EXPECT_EQ(der->save_to_string(), first);

	// A damaged certificate beside a good one is skipped; alone it fails.
	const String damaged = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
	Ref<X509Certificate> mixed = X509Certificate::create();
	EXPECT_EQ(mixed->load_from_string(first + damaged), OK);
	EXPECT_EQ(chain_length(mixed), 1);
	ErrorCapture capture;
	EXPECT_EQ(Ref<X509Certificate>(X509Certificate::create())->load_from_string(damaged), FAILED);
	certificate_impl(chain)->lock();
	EXPECT_EQ(chain->load_from_string(first), ERR_ALREADY_IN_USE);
	certificate_impl(chain)->unlock();
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_EQ(shown[0].rfind("Error parsing X509 certificates: -", 0), 0u);
	EXPECT_EQ(shown[1], "Certificate is already in use.");
}

TEST_F(MbedTLSFiles, CertificateFilesHoldEveryBlockInOrder) {
	std::ofstream(path_of("a.crt")) << trusted().certificate->save_to_string().utf8().get_data();
	std::ofstream(path_of("b.crt")) << stranger().certificate->save_to_string().utf8().get_data();
	Ref<X509Certificate> chain = X509Certificate::create();
	ASSERT_EQ(chain->load(path_text(path_of("a.crt"))), OK);
	ASSERT_EQ(chain->load(path_text(path_of("b.crt"))), OK);
	ASSERT_EQ(chain->save(path_text(path_of("both.crt"))), OK);
	EXPECT_EQ(read_text(path_of("both.crt")), read_text(path_of("a.crt")) + read_text(path_of("b.crt")));

	ErrorCapture capture;
	std::ofstream(path_of("bad.crt")) << "not a certificate";
	EXPECT_EQ(chain->load(path_text(path_of("bad.crt"))), FAILED);
	EXPECT_EQ(chain->load(path_text(path_of("missing.crt"))), ERR_INVALID_PARAMETER);
	EXPECT_EQ(chain->save(path_text(path_of("no/such/folder.crt"))), ERR_INVALID_PARAMETER);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0].rfind("Error parsing X509 certificates from file '" + path_of("bad.crt").string() + "': -", 0),
			  0u);
	EXPECT_EQ(shown[1], "Cannot open X509CertificateMbedTLS file '" + path_of("missing.crt").string() + "'.");
	EXPECT_EQ(shown[2], "Cannot save X509CertificateMbedTLS file '" + path_of("no/such/folder.crt").string() + "'.");
}

TEST_F(MbedTLSModule, FrontsCreateTheBackEndsObjects) {
	const char *const classes[] = {"Crypto", "CryptoKey", "X509Certificate", "HMACContext"};
	for (const char *name : classes) {
		Object *object = ClassDB::instantiate(name);
		ASSERT_NE(object, nullptr) << name;
		EXPECT_EQ(object->get_class(), String(name));
		Ref<RefCounted> hold(Object::cast_to<RefCounted>(object));
	}
	// Only the back end's own keys cast to its key class.
	ErrorCapture capture;
	Ref<Crypto> crypto = Crypto::create();
	EXPECT_TRUE(crypto->generate_self_signed_certificate(Ref<CryptoKey>(), "CN=x", "", "").is_null());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid private key argument."});
}

TEST(MbedTLSModuleAbsent, FrontsNeedTheBackEnd) {
	ErrorCapture capture;
	EXPECT_EQ(HMACContext::create(), nullptr);
	EXPECT_EQ(Crypto::create(), nullptr);
	EXPECT_EQ(ClassDB::instantiate("HMACContext"), nullptr);
	EXPECT_EQ(ClassDB::instantiate("Crypto"), nullptr);
	EXPECT_EQ(CryptoKey::create(), nullptr);
	EXPECT_EQ(X509Certificate::create(), nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"HMACContext is not available when the mbedtls module is disabled.",
										"Crypto is not available when the mbedtls module is disabled.",
										"HMACContext is not available when the mbedtls module is disabled.",
										"Crypto is not available when the mbedtls module is disabled."}));
}

} // namespace test_crypto_mbedtls_local
