#pragma once

// The built-in root certificate bundle: a PEM text of public root CA
// certificates, stored compressed in the zlib format. The source holding it is
// generated at build time from the build machine's CA bundle; verifying TLS
// clients fall back on it when neither a bundle file nor the system's store
// gives them roots.

#include <cstdint>

namespace builtin_certs {

// The size of the PEM text once decompressed, in bytes (no terminating zero).
extern const int _certs_uncompressed_size;
extern const int _certs_compressed_size;
extern const uint8_t _certs_compressed[];

} // namespace builtin_certs
