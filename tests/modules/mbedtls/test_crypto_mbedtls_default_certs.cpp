#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/io/compression.h"
#include "modules/mbedtls/builtin_certs.h"
#include "modules/mbedtls/register_types.h"
#include "tests/modules/mbedtls/mbedtls_test_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_crypto_mbedtls_default_certs_local {

int chain_length_of(const Ref<X509CertificateMbedTLS> &p_chain) {
	int count = 0;
	for (const mbedtls_x509_crt *crt = p_chain->get_chain(); crt && crt->raw.len; crt = crt->next) {
		count++;
	}
	return count;
}

// The built-in bundle as text, decompressed apart from the code under test.
std::string builtin_text() {
	using namespace builtin_certs;
	std::string text(size_t(_certs_uncompressed_size), '\0');
	const int64_t size = Compression::decompress(reinterpret_cast<uint8_t *>(text.data()), _certs_uncompressed_size,
												 _certs_compressed, _certs_compressed_size, Compression::MODE_DEFLATE);
	EXPECT_EQ(size, _certs_uncompressed_size);
	return text;
}

int pem_block_count(const std::string &p_text) {
	int count = 0;
	for (size_t at = p_text.find("-----BEGIN CERTIFICATE-----"); at != std::string::npos;
		 at = p_text.find("-----BEGIN CERTIFICATE-----", at + 1)) {
		count++;
	}
	return count;
}

class DefaultCertificates : public MbedTLSFilesTest {
protected:
	// Restarts the back end, so the next load acts as the first one.
	static void restart_back_end() {
		uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
		initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	}
};

// Every root of the built-in bundle parses, and every one is a CA.
TEST_F(DefaultCertificates, BuiltInBundleParsesToEveryRoot) {
	const std::string text = builtin_text();
	const int blocks = pem_block_count(text);
	EXPECT_GT(blocks, 100);
	Ref<X509CertificateMbedTLS> chain;
	chain.instantiate();
	CryptoMbedTLS::load_builtin_certificates(chain);
	EXPECT_EQ(chain_length_of(chain), blocks);
	for (const mbedtls_x509_crt *crt = chain->get_chain(); crt && crt->raw.len; crt = crt->next) {
		EXPECT_EQ(crt->ca_istrue, 1);
	}
	EXPECT_EQ(chain->save_to_string().utf8().length(), int(text.size()));
}

// A bundle file named by the project wins over the system's store, which wins
// over the built-in roots.
TEST_F(DefaultCertificates, SourcesInOrderOfPrecedence) {
	ASSERT_NE(mbedtls_test_os(), nullptr);
	const String bundle_path = String::from_utf8(path_of("bundle.crt").string().c_str());
	ASSERT_EQ(trusted().certificate->save(bundle_path), OK);
	const int builtin_count = pem_block_count(builtin_text());
	enum class Expect {
		BUNDLE_FILE,
		SYSTEM_STORE,
		BUILT_IN
	};
	const struct {
		bool use_bundle_file;
		bool system_has_roots;
		Expect expected;
	} cases[] = {
			{true, true, Expect::BUNDLE_FILE},
			{true, false, Expect::BUNDLE_FILE},
			{false, true, Expect::SYSTEM_STORE},
			{false, false, Expect::BUILT_IN},
	};
	for (const auto &test : cases) {
		restart_back_end();
		mbedtls_test_os()->system_store = test.system_has_roots ? stranger().certificate->save_to_string() : String();
		Crypto::load_default_certificates(test.use_bundle_file ? bundle_path : String());
		const Ref<X509CertificateMbedTLS> chain = CryptoMbedTLS::get_default_certificates();
		ASSERT_TRUE(chain.is_valid());
		SCOPED_TRACE(testing::Message() << "bundle file " << test.use_bundle_file << ", system roots "
										<< test.system_has_roots);
		switch (test.expected) {
			case Expect::BUNDLE_FILE:
				EXPECT_EQ(chain->save_to_string(), trusted().certificate->save_to_string());
				break;
			case Expect::SYSTEM_STORE:
				EXPECT_EQ(chain->save_to_string(), stranger().certificate->save_to_string());
				break;
			case Expect::BUILT_IN:
				EXPECT_EQ(chain_length_of(chain), builtin_count);
				break;
		}
	}
}

// Only the first load acts; later ones report and keep the chain. A bundle
// file that cannot be read leaves the chain empty rather than falling back.
TEST_F(DefaultCertificates, FirstLoadHoldsAndAMissingFileTrustsNothing) {
	const String missing = String::from_utf8(path_of("missing.crt").string().c_str());
	ErrorCapture capture;
	Crypto::load_default_certificates(missing);
	const Ref<X509CertificateMbedTLS> chain = CryptoMbedTLS::get_default_certificates();
	ASSERT_TRUE(chain.is_valid());
	EXPECT_EQ(chain_length_of(chain), 0);
	Crypto::load_default_certificates(String());
	EXPECT_EQ(CryptoMbedTLS::get_default_certificates(), chain);
	EXPECT_EQ(chain_length_of(chain), 0);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Cannot open X509CertificateMbedTLS file '" + path_of("missing.crt").string() +
												"'.",
										"Condition \"default_certs.is_valid()\" is true."}));
}

} // namespace test_crypto_mbedtls_default_certs_local
