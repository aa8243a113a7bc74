#include "core/crypto/crypto_resource_format.h"

#include "tests/modules/mbedtls/mbedtls_test_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test_crypto_mbedtls_resources_local {

std::string read_text(const std::filesystem::path &p_path) {
	std::ifstream file(p_path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

std::vector<std::string> saver_extensions(const Ref<Resource> &p_resource) {
	Ref<ResourceFormatSaverCrypto> saver;
	saver.instantiate();
	List<String> extensions;
	saver->get_recognized_extensions(p_resource, &extensions);
	std::vector<std::string> texts;
	for (const String &text : extensions) {
		texts.push_back(text.utf8().get_data());
	}
	return texts;
}

class CryptoResources : public MbedTLSFilesTest {
protected:
	Ref<ResourceFormatLoaderCrypto> loader;
	Ref<ResourceFormatSaverCrypto> saver;

	void SetUp() override {
		MbedTLSFilesTest::SetUp();
		loader.instantiate();
		saver.instantiate();
	}
	String path(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }
};

// The target extension decides what a key writes; a "pub" file loads as a
// public key only, and the saver then offers only "pub".
TEST_F(CryptoResources, KeysFollowTheExtension) {
	const Ref<CryptoKey> key = trusted().key;
	EXPECT_TRUE(saver->recognize(key));
	EXPECT_EQ(saver_extensions(key), (std::vector<std::string>{"key", "pub"}));
	ASSERT_EQ(saver->save(key, path("id.key")), OK);
	ASSERT_EQ(saver->save(key, path("id.PUB")), OK);
	EXPECT_EQ(read_text(path_of("id.key")), key->save_to_string().utf8().get_data());
	EXPECT_EQ(read_text(path_of("id.PUB")), key->save_to_string(true).utf8().get_data());

	const Ref<CryptoKey> public_key = loader->load(path("id.PUB"));
	ASSERT_TRUE(public_key.is_valid());
	EXPECT_TRUE(public_key->is_public_only());
	EXPECT_EQ(saver_extensions(public_key), std::vector<std::string>{"pub"});
	const Ref<CryptoKey> private_key = loader->load(path("id.key"));
	ASSERT_TRUE(private_key.is_valid());
	EXPECT_EQ(private_key->save_to_string(), key->save_to_string());

	// The same public text read through a "key" path is parsed as a private key.
	std::filesystem::copy_file(path_of("id.PUB"), path_of("copy.key"));
	ErrorCapture capture;
	const Ref<CryptoKey> refused = loader->load(path("copy.key"));
	ASSERT_TRUE(refused.is_valid());
	EXPECT_EQ(refused->save_to_string(true), String());
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors()[0].rfind("Error parsing key '-", 0), 0u);
}

TEST_F(CryptoResources, CertificatesLoadAndSaveAsCrt) {
	const Ref<X509Certificate> certificate = trusted().certificate;
	EXPECT_EQ(saver_extensions(certificate), std::vector<std::string>{"crt"});
	ASSERT_EQ(saver->save(certificate, path("ca.crt")), OK);
	const Ref<X509Certificate> loaded = loader->load(path("ca.crt"));
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->save_to_string(), certificate->save_to_string());

	// A missing file still gives a new, empty certificate; a failed save says where.
	ErrorCapture capture;
	const Ref<X509Certificate> missing = loader->load(path("missing.crt"));
	ASSERT_TRUE(missing.is_valid());
	EXPECT_EQ(missing->save_to_string(), String());
	EXPECT_EQ(saver->save(certificate, path("no/such/ca.crt")), ERR_INVALID_PARAMETER);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[2], "Cannot save Crypto resource to file '" + path_of("no/such/ca.crt").string() + "'.");
}

} // namespace test_crypto_mbedtls_resources_local
