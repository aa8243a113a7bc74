#include "core/crypto/crypto_resource_format.h"

#include "core/io/json.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_crypto_resource_format_local {

std::vector<std::string> texts_of(const List<String> &p_list) {
	std::vector<std::string> texts;
	for (const String &text : p_list) {
		texts.push_back(text.utf8().get_data());
	}
	return texts;
}

// The extension after the last dot, in any case, names the type.
TEST(CryptoResourceFormat, ExtensionsNameTheTypes) {
	Ref<ResourceFormatLoaderCrypto> loader;
	loader.instantiate();
	const char *const cases[][2] = {
			{"res://server.crt", "X509Certificate"},
			{"res://SERVER.CRT", "X509Certificate"},
			{"res://a.b.key", "CryptoKey"},
			{"res://id.Pub", "CryptoKey"},
			{"res://id.pub.pem", ""},
			{"res://key", ""},
			{"res://key.json", ""},
	};
	for (const auto &test : cases) {
		EXPECT_EQ(loader->get_resource_type(test[0]), String(test[1])) << test[0];
	}
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	EXPECT_EQ(texts_of(extensions), (std::vector<std::string>{"crt", "key", "pub"}));
	EXPECT_TRUE(loader->handles_type("X509Certificate"));
	EXPECT_TRUE(loader->handles_type("CryptoKey"));
	EXPECT_FALSE(loader->handles_type("Resource"));
}

// Without a crypto back end nothing loads, and other resources are refused.
TEST(CryptoResourceFormat, NothingWithoutABackEndOrForOtherResources) {
	Ref<ResourceFormatLoaderCrypto> loader;
	loader.instantiate();
	EXPECT_TRUE(loader->load("res://server.crt").is_null());
	EXPECT_TRUE(loader->load("res://server.key").is_null());
	EXPECT_TRUE(loader->load("res://server.pem").is_null());

	Ref<ResourceFormatSaverCrypto> saver;
	saver.instantiate();
	Ref<JSON> other;
	other.instantiate();
	EXPECT_FALSE(saver->recognize(other));
	List<String> extensions;
	saver->get_recognized_extensions(other, &extensions);
	EXPECT_TRUE(extensions.is_empty());
	ErrorCapture capture;
	EXPECT_EQ(saver->save(other, "res://other.crt"), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed. Returning: ERR_INVALID_PARAMETER");
}

} // namespace test_crypto_resource_format_local
