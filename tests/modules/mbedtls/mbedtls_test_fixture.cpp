#include "tests/modules/mbedtls/mbedtls_test_fixture.h"

#include "modules/mbedtls/crypto_mbedtls.h"
#include "modules/mbedtls/register_types.h"

#include <mbedtls/bignum.h>

#include <mbedtls/x509_crt.h>
#include <random>

namespace mbedtls_test_fixture_local {

constexpr const char *ROOT_NAME = "CN=localhost,O=Zorva,C=NL";

MbedTLSTestIdentity identities[3];
MbedTLSTestOS *test_os = nullptr;

const MbedTLSTestIdentity &identity(int p_index) {
	MbedTLSTestIdentity &identity = identities[p_index];
	if (identity.key.is_null()) {
		Ref<Crypto> crypto = Crypto::create();
		identity.key = crypto->generate_rsa(2048);
		identity.certificate =
				crypto->generate_self_signed_certificate(identity.key, ROOT_NAME, "20140101000000", "20340101000000");
	}
	return identity;
}

// The PEM text of a certificate for p_subject_key named "localhost", issued
// and signed by p_issuer; empty when the library refuses.
String issue_certificate(const Ref<CryptoKey> &p_subject_key, const MbedTLSTestIdentity &p_issuer) {
	MbedTLSRandom random;
	random.init();
	mbedtls_x509write_cert writer;
	mbedtls_x509write_crt_init(&writer);
	mbedtls_mpi serial;
	mbedtls_mpi_init(&serial);
	mbedtls_x509write_crt_set_subject_key(&writer,
										  Object::cast_to<CryptoKeyMbedTLS>(p_subject_key.ptr())->get_context());
	mbedtls_x509write_crt_set_issuer_key(&writer, Object::cast_to<CryptoKeyMbedTLS>(p_issuer.key.ptr())->get_context());
	mbedtls_x509write_crt_set_version(&writer, MBEDTLS_X509_CRT_VERSION_3);
	mbedtls_x509write_crt_set_md_alg(&writer, MBEDTLS_MD_SHA256);
	unsigned char pem[4096] = {};
	int ret = random.seed();
	ret = ret != 0 ? ret : mbedtls_mpi_lset(&serial, 2);
	ret = ret != 0 ? ret : mbedtls_x509write_crt_set_serial(&writer, &serial);
	ret = ret != 0 ? ret : mbedtls_x509write_crt_set_subject_name(&writer, "CN=localhost,O=Zorva Server,C=NL");
	ret = ret != 0 ? ret : mbedtls_x509write_crt_set_issuer_name(&writer, ROOT_NAME);
	ret = ret != 0 ? ret : mbedtls_x509write_crt_set_validity(&writer, "20140101000000", "20340101000000");
	ret = ret != 0 ? ret
				   : mbedtls_x509write_crt_pem(&writer, pem, sizeof(pem), mbedtls_ctr_drbg_random, &random.ctr_drbg);
	mbedtls_mpi_free(&serial);
	mbedtls_x509write_crt_free(&writer);
	random.free();
	return ret == 0 ? String::from_utf8(reinterpret_cast<const char *>(pem)) : String();
}

} // namespace mbedtls_test_fixture_local

using namespace mbedtls_test_fixture_local;

Error MbedTLSTestOS::get_entropy(uint8_t *r_buffer, int p_bytes) {
	std::random_device source;
	for (int i = 0; i < p_bytes; i++) {
		r_buffer[i] = uint8_t(source());
	}
	return OK;
}

MbedTLSTestOS *mbedtls_test_os() {
	return test_os;
}

void mbedtls_install_test_os() {
	if (OS::get_singleton() == nullptr) {
		test_os = memnew(MbedTLSTestOS);
	}
}

void mbedtls_remove_test_os() {
	if (test_os) {
		memdelete(test_os);
		test_os = nullptr;
	}
}

const MbedTLSTestIdentity &mbedtls_trusted_identity() {
	return identity(0);
}

const MbedTLSTestIdentity &mbedtls_stranger_identity() {
	return identity(1);
}

const MbedTLSTestIdentity &mbedtls_issued_identity() {
	MbedTLSTestIdentity &identity = identities[2];
	if (identity.key.is_null()) {
		identity.key = Ref<Crypto>(Crypto::create())->generate_rsa(2048);
		identity.certificate = X509Certificate::create();
		identity.certificate->load_from_string(issue_certificate(identity.key, mbedtls_trusted_identity()));
	}
	return identity;
}

void mbedtls_release_identities() {
	for (MbedTLSTestIdentity &identity : identities) {
		identity = MbedTLSTestIdentity();
	}
}

void MbedTLSTest::SetUp() {
	mbedtls_install_test_os();
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
}

void MbedTLSTest::TearDown() {
	uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	mbedtls_remove_test_os();
}

void MbedTLSFilesTest::SetUp() {
	TempDirTest::SetUp();
	mbedtls_install_test_os();
	initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
}

void MbedTLSFilesTest::TearDown() {
	uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
	mbedtls_remove_test_os();
	TempDirTest::TearDown();
}
