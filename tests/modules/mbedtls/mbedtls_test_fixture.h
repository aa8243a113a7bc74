#pragma once

// The mbedTLS back end started around each test of a suite, and, made once
// per suite because RSA key generation is slow, two self-signed identities
// named "localhost": the trusted one, and a stranger whose certificate no test
// client trusts.

#include "core/crypto/crypto.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

struct MbedTLSTestIdentity {
	Ref<CryptoKey> key;
	Ref<X509Certificate> certificate;
};

const MbedTLSTestIdentity &mbedtls_trusted_identity();
const MbedTLSTestIdentity &mbedtls_stranger_identity();
// Frees both identities; suites that use them call it when they end.
void mbedtls_release_identities();

class MbedTLSTest : public testing::Test {
protected:
	static void TearDownTestSuite() { mbedtls_release_identities(); }
	void SetUp() override;
	void TearDown() override;

	static const MbedTLSTestIdentity &trusted() { return mbedtls_trusted_identity(); }
	static const MbedTLSTestIdentity &stranger() { return mbedtls_stranger_identity(); }
};

// The same with a temporary folder.
class MbedTLSFilesTest : public TempDirTest {
protected:
	static void TearDownTestSuite() { mbedtls_release_identities(); }
	void SetUp() override;
	void TearDown() override;

	static const MbedTLSTestIdentity &trusted() { return mbedtls_trusted_identity(); }
	static const MbedTLSTestIdentity &stranger() { return mbedtls_stranger_identity(); }
};
