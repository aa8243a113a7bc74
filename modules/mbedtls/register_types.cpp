#include "modules/mbedtls/register_types.h"

#include "core/config/project_settings.h"
#include "modules/mbedtls/dtls_server_mbedtls.h"
#include "modules/mbedtls/packet_peer_mbed_dtls.h"
#include "modules/mbedtls/stream_peer_mbedtls.h"

#include <psa/crypto.h>

namespace register_types_mbedtls_local {

bool initialized = false;

} // namespace register_types_mbedtls_local

using namespace register_types_mbedtls_local;

void initialize_mbedtls_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE) {
		return;
	}
	// Kept for projects that set it; the packaged library offers no TLS 1.3,
	// so sessions speak TLS 1.2 whatever its value.
	if (ProjectSettings::get_singleton()) {
		GLOBAL_DEF("network/tls/enable_tls_v1.3", true);
	}
	const psa_status_t status = psa_crypto_init();
	ERR_FAIL_COND_MSG(status != PSA_SUCCESS, "Failed to initialize psa crypto. The mbedTLS modules will not work.");
	initialized = true;
	CryptoMbedTLS::make_default();
	X509CertificateMbedTLS::make_default();
	CryptoKeyMbedTLS::make_default();
	HMACContextMbedTLS::make_default();
	StreamPeerMbedTLS::make_default();
	PacketPeerMbedDTLS::make_default();
	DTLSServerMbedTLS::make_default();
}

void uninitialize_mbedtls_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE || !initialized) {
		return;
	}
	mbedtls_psa_crypto_free();
	DTLSServerMbedTLS::finalize();
	PacketPeerMbedDTLS::finalize();
	StreamPeerMbedTLS::finalize();
	CryptoMbedTLS::finalize();
	CryptoKeyMbedTLS::finalize();
	X509CertificateMbedTLS::finalize();
	HMACContextMbedTLS::finalize();
	initialized = false;
}
