// Build-time tool: compresses a PEM bundle of root certificates (zlib format)
// and writes it as a C++ source holding the compressed bytes and both sizes.
// Usage: make_certs_array <bundle.pem> <output.cpp>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace make_certs_array_local {

bool read_file(const char *p_path, std::string &r_text) {
	std::ifstream in(p_path, std::ios::binary);
	if (!in) {
		return false;
	}
	r_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}

bool compress_text(const std::string &p_text, std::vector<unsigned char> &r_out) {
	uLongf length = compressBound(uLong(p_text.size()));
	r_out.resize(length);
	const int result = compress2(r_out.data(), &length, reinterpret_cast<const Bytef *>(p_text.data()),
								 uLong(p_text.size()), Z_BEST_COMPRESSION);
	r_out.resize(length);
	return result == Z_OK;
}

bool write_source(const char *p_path, const std::vector<unsigned char> &p_compressed, size_t p_uncompressed_size) {
	std::ofstream out(p_path, std::ios::binary);
	out << "// Generated at build time from the system's CA bundle; not edited by hand.\n"
		<< "#include \"modules/mbedtls/builtin_certs.h\"\n\n"
		<< "namespace builtin_certs {\n\n"
		<< "extern const int _certs_uncompressed_size = " << p_uncompressed_size << ";\n"
		<< "extern const int _certs_compressed_size = " << p_compressed.size() << ";\n"
		<< "extern const uint8_t _certs_compressed[] = {";
	char hex[8];
	for (size_t i = 0; i < p_compressed.size(); i++) {
		std::snprintf(hex, sizeof(hex), "0x%02x,", p_compressed[i]);
		out << (i % 16 == 0 ? "\n\t" : " ") << hex;
	}
	out << "\n};\n\n} // namespace builtin_certs\n";
	return bool(out);
}

} // namespace make_certs_array_local

int main(int argc, char **argv) {
	if (argc != 3) {
		std::fprintf(stderr, "usage: make_certs_array <bundle.pem> <output.cpp>\n");
		return 2;
	}
	std::string text;
	if (!make_certs_array_local::read_file(argv[1], text) || text.empty()) {
		std::fprintf(stderr, "make_certs_array: cannot read a certificate bundle from %s\n", argv[1]);
		return 1;
	}
	std::vector<unsigned char> compressed;
	if (!make_certs_array_local::compress_text(text, compressed)) {
		std::fprintf(stderr, "make_certs_array: compression failed\n");
		return 1;
	}
	if (!make_certs_array_local::write_source(argv[2], compressed, text.size())) {
		std::fprintf(stderr, "make_certs_array: cannot write %s\n", argv[2]);
		return 1;
	}
	return 0;
}
