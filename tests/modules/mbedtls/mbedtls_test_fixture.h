#pragma once

// The mbedTLS back end started around each test of a suite, and, made once
// per suite because RSA key generation is slow, identities named "localhost":
// the trusted one and a stranger, both self-signed, whose certificates no
// test client trusts unless told to; and a server identity whose certificate
// the trusted one issued, so that it chains to the trusted root.

#include "core/crypto/crypto.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

struct MbedTLSTestIdentity {
	Ref<CryptoKey> key;
	Ref<X509Certificate> certificate;
};

const MbedTLSTestIdentity &mbedtls_trusted_identity();
const MbedTLSTestIdentity &mbedtls_stranger_identity();
const MbedTLSTestIdentity &mbedtls_issued_identity();
// Frees the identities; suites that use them call it when they end.
void mbedtls_release_identities();

class MbedTLSTest : public testing::Test {
protected:
	static void TearDownTestSuite() { mbedtls_release_identities(); }
	void SetUp() override;
	void TearDown() override;

	static const MbedTLSTestIdentity &trusted() { return mbedtls_trusted_identity(); }
	static const MbedTLSTestIdentity &stranger() { return mbedtls_stranger_identity(); }
	static const MbedTLSTestIdentity &issued() { return mbedtls_issued_identity(); }
};

// The same with a temporary folder.
class MbedTLSFilesTest : public TempDirTest {
protected:
	static void TearDownTestSuite() { mbedtls_release_identities(); }
	void SetUp() override;
	void TearDown() override;

	static const MbedTLSTestIdentity &trusted() { return mbedtls_trusted_identity(); }
	static const MbedTLSTestIdentity &stranger() { return mbedtls_stranger_identity(); }
	static const MbedTLSTestIdentity &issued() { return mbedtls_issued_identity(); }
};
