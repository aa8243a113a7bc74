#include "tests/modules/mbedtls/mbedtls_test_fixture.h"

#include "modules/mbedtls/register_types.h"

namespace mbedtls_test_fixture_local {

MbedTLSTestIdentity identities[2];

const MbedTLSTestIdentity &identity(int p_index) {
	MbedTLSTestIdentity &identity = identities[p_index];
	if (identity.key.is_null()) {
		Ref<Crypto> crypto = Crypto::create();
		identity.key = crypto->generate_rsa(2048);
		identity.certificate = crypto->generate_self_signed_certificate(identity.key, "CN=localhost,O=Zorva,C=NL",
																		"20140101000000", "20340101000000");
	}
	return identity;
}

} // namespace mbedtls_test_fixture_local

using namespace mbedtls_test_fixture_local;

const MbedTLSTestIdentity &mbedtls_trusted_identity() {
	return identity(0);
}

const MbedTLSTestIdentity &mbedtls_stranger_identity() {
	return identity(1);
}

void mbedtls_release_identities() {
	for (MbedTLSTestIdentity &identity : identities) {
		identity = MbedTLSTestIdentity();
	}
}

void MbedTLSTest::SetUp() {
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
}

void MbedTLSTest::TearDown() {
	uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
}

void MbedTLSFilesTest::SetUp() {
	TempDirTest::SetUp();
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
}

void MbedTLSFilesTest::TearDown() {
	uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	TempDirTest::TearDown();
}
