#include "modules/mbedtls/crypto_mbedtls.h"

#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/string/print_string.h"

#include <mbedtls/pem.h>

namespace crypto_mbedtls_certificate_local {

// Room for the PEM text of one certificate.
constexpr size_t PEM_CERTIFICATE_BUFFER_SIZE = 4096;
// A begin and an end line with nothing between: the text of an empty chain.
constexpr int EMPTY_PEM_LENGTH = 54;

const char PEM_BEGIN_CRT[] = "-----BEGIN CERTIFICATE-----\n";
const char PEM_END_CRT[] = "-----END CERTIFICATE-----\n";

} // namespace crypto_mbedtls_certificate_local

using namespace crypto_mbedtls_certificate_local;

X509Certificate *X509CertificateMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<X509CertificateMbedTLS>(p_notify_postinitialize);
}

int X509CertificateMbedTLS::parse(const uint8_t *p_buffer, size_t p_length) {
	return mbedtls_x509_crt_parse(&cert, p_buffer, p_length);
}

Error X509CertificateMbedTLS::load(const String &p_path) {
	ERR_FAIL_COND_V_MSG(locks, ERR_ALREADY_IN_USE, "Certificate is already in use.");
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), ERR_INVALID_PARAMETER,
						vformat("Cannot open X509CertificateMbedTLS file '%s'.", p_path));
	// The PEM reader needs a terminating zero byte, counted in the length.
	const uint64_t length = f->get_length();
	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int64_t(length) + 1) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t read = f->get_buffer(buffer.ptrw(), length);
	buffer.set(int64_t(read), 0);
	const int ret = parse(buffer.ptr(), size_t(read) + 1);
	ERR_FAIL_COND_V_MSG(ret < 0, FAILED, vformat("Error parsing X509 certificates from file '%s': %d.", p_path, ret));
	if (ret > 0) {
		print_verbose(vformat("MbedTLS: Some X509 certificates could not be parsed from file '%s' (%d certificates "
							  "skipped).",
							  p_path, ret));
	}
	return OK;
}

Error X509CertificateMbedTLS::load_from_memory(const uint8_t *p_buffer, int p_len) {
	ERR_FAIL_COND_V_MSG(locks, ERR_ALREADY_IN_USE, "Certificate is already in use.");
	ERR_FAIL_COND_V(p_len < 0, ERR_INVALID_PARAMETER);
	const int ret = parse(p_buffer, size_t(p_len));
	ERR_FAIL_COND_V_MSG(ret < 0, FAILED, vformat("Error parsing X509 certificates: %d.", ret));
	if (ret > 0) {
		print_verbose(vformat("MbedTLS: Some X509 certificates could not be parsed (%d certificates skipped).", ret));
	}
	return OK;
}

Error X509CertificateMbedTLS::load_from_string(const String &p_string_key) {
	const CharString text = p_string_key.utf8();
	return load_from_memory(reinterpret_cast<const uint8_t *>(text.get_data()), text.length() + 1);
}

Error X509CertificateMbedTLS::write_pem(String &r_text, int &r_code) const {
	for (const mbedtls_x509_crt *crt = &cert; crt != nullptr; crt = crt->next) {
		unsigned char buffer[PEM_CERTIFICATE_BUFFER_SIZE];
		size_t wrote = 0;
		r_code = mbedtls_pem_write_buffer(PEM_BEGIN_CRT, PEM_END_CRT, crt->raw.p, crt->raw.len, buffer, sizeof(buffer),
										  &wrote);
		if (r_code != 0 || wrote == 0) {
			return FAILED;
		}
		// The written count includes the terminating zero byte.
		r_text.append_latin1(Span<char>(reinterpret_cast<const char *>(buffer), uint64_t(wrote - 1)));
	}
	return OK;
}

Error X509CertificateMbedTLS::save(const String &p_path) {
	// The whole chain is encoded before the file is touched, and written beside
	// the target, so that a failed save leaves the previous file as it was.
	String text;
	int code = 0;
	ERR_FAIL_COND_V_MSG(write_pem(text, code) != OK, FAILED, "Error writing certificate '" + itos(code) + "'.");
	FileAccessSafeSave file;
	ERR_FAIL_COND_V_MSG(file.open(p_path) != OK, ERR_INVALID_PARAMETER,
						vformat("Cannot save X509CertificateMbedTLS file '%s'.", p_path));
	const CharString ascii = text.utf8();
	file.get_file()->store_buffer(reinterpret_cast<const uint8_t *>(ascii.get_data()), uint64_t(ascii.length()));
	return file.commit();
}

String X509CertificateMbedTLS::save_to_string() {
	String text;
	int code = 0;
	ERR_FAIL_COND_V_MSG(write_pem(text, code) != OK, String(), "Error saving the certificate.");
	return text.length() <= EMPTY_PEM_LENGTH ? String() : text;
}
