#pragma once

// The mbedTLS back end started around each test of a suite, and, made once
// per suite because RSA key generation is slow, identities named "localhost":
// the trusted one and a stranger, both self-signed, whose certificates no
// test client trusts unless told to; and a server identity whose certificate
// the trusted one issued, so that it chains to the trusted root. The back end
// draws its entropy from the OS layer, so the fixtures install an OS whose
// entropy is the host's and whose system certificate store a test may fill.

#include "core/crypto/crypto.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

struct MbedTLSTestIdentity {
	Ref<CryptoKey> key;
	Ref<X509Certificate> certificate;
};

class MbedTLSTestOS : public TestOS {
public:
	// What the system's root store answers; empty by default.
	String system_store;

	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;
	String get_system_ca_certificates() override { return system_store; }

	MbedTLSTestOS() { set_stdout_enabled(false); }
};

// The fixtures' OS while a test runs, installed when no other OS is.
MbedTLSTestOS *mbedtls_test_os();
void mbedtls_install_test_os();
void mbedtls_remove_test_os();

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
