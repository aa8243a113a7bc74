// Where verifying TLS clients find their trusted roots by default: a bundle
// file named by the project, else the operating system's store, else the root
// certificates built into the program.

#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/io/compression.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/vector.h"
#include "modules/mbedtls/builtin_certs.h"

void CryptoMbedTLS::load_default_certificates(const String &p_path) {
	ERR_FAIL_COND(default_certs.is_valid());
	default_certs.instantiate();
	ERR_FAIL_COND(default_certs.is_null());
	if (!p_path.is_empty()) {
		default_certs->load(p_path);
		return;
	}
	OS *os = OS::get_singleton();
	const String system_certificates = os ? os->get_system_ca_certificates() : String();
	if (!system_certificates.is_empty()) {
		const CharString text = system_certificates.utf8();
		default_certs->load_from_memory(reinterpret_cast<const uint8_t *>(text.get_data()), text.length() + 1);
		print_verbose("Loaded system CA certificates");
		return;
	}
	load_builtin_certificates(default_certs);
}

void CryptoMbedTLS::load_builtin_certificates(const Ref<X509CertificateMbedTLS> &r_chain) {
	using namespace builtin_certs;
	// The parser wants the PEM text zero-terminated.
	Vector<uint8_t> text;
	text.resize(_certs_uncompressed_size + 1);
	const int64_t decompressed_size = Compression::decompress(text.ptrw(), _certs_uncompressed_size, _certs_compressed,
															  _certs_compressed_size, Compression::MODE_DEFLATE);
	ERR_FAIL_COND_MSG(decompressed_size != _certs_uncompressed_size,
					  "Error decompressing builtin CA certificates. Decompressed size did not match expected size.");
	text.write[_certs_uncompressed_size] = 0;
	r_chain->load_from_memory(text.ptr(), text.size());
	print_verbose("Loaded builtin CA certificates");
}
