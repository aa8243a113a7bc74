#include "core/crypto/crypto.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_crypto_local {

// The factories set the role and keep what they are given; nothing is checked.
TEST(TLSOptions, FactoriesKeepTheirArguments) {
	const Ref<TLSOptions> client = TLSOptions::client();
	EXPECT_FALSE(client->is_server());
	EXPECT_FALSE(client->is_unsafe_client());
	EXPECT_TRUE(client->get_trusted_ca_chain().is_null());
	EXPECT_EQ(client->get_common_name_override(), String());

	const Ref<TLSOptions> named = TLSOptions::client(Ref<X509Certificate>(), "example.org");
	EXPECT_EQ(named->get_common_name_override(), String("example.org"));

	const Ref<TLSOptions> unsafe = TLSOptions::client_unsafe();
	EXPECT_TRUE(unsafe->is_unsafe_client());
	EXPECT_FALSE(unsafe->is_server());
	EXPECT_EQ(unsafe->get_common_name_override(), String());

	const Ref<TLSOptions> server = TLSOptions::server(Ref<CryptoKey>(), Ref<X509Certificate>());
	EXPECT_TRUE(server->is_server());
	EXPECT_FALSE(server->is_unsafe_client());
	EXPECT_TRUE(server->get_private_key().is_null());
	EXPECT_TRUE(server->get_own_certificate().is_null());
}

TEST(TLSOptions, ScriptsReachOnlyTheFactories) {
	EXPECT_EQ(ClassDB::instantiate("TLSOptions"), nullptr);
	// The chain argument defaults to null.
	MethodBind *client_unsafe = ClassDB::get_method("TLSOptions", "client_unsafe");
	ASSERT_NE(client_unsafe, nullptr);
	Callable::CallError error;
	const Variant options = client_unsafe->call(nullptr, nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const Ref<TLSOptions> made = Ref<TLSOptions>(Object::cast_to<TLSOptions>(options.operator Object *()));
	ASSERT_TRUE(made.is_valid());
	EXPECT_TRUE(made->is_unsafe_client());
}

} // namespace test_crypto_local
