#include "core/io/translation_loader_po.h"

#include "core/io/file_access.h"
#include "core/string/plural_rules.h"
#include "core/string/translation.h"

namespace translation_loader_po_local {

constexpr uint32_t MO_MAGIC = 0x950412DE;

} // namespace translation_loader_po_local

String TranslationLoaderPO::plural_rule_line(const String &p_config) {
	const int start = p_config.find("Plural-Forms");
	if (start == -1) {
		return String();
	}
	const int end = p_config.find_char('\n', start);
	return end == -1 ? p_config.substr(start) : p_config.substr(start, end - start);
}

Ref<Resource> TranslationLoaderPO::finish(const Ref<Translation> &p_translation, const String &p_config,
										  const String &p_path, Error *r_error) {
	ERR_FAIL_COND_V_MSG(p_config.is_empty(), Ref<Resource>(), vformat("No config found in file: '%s'.", p_path));
	for (const String &line : p_config.split("\n")) {
		const String stripped = line.strip_edges();
		const int colon = stripped.find_char(':');
		if (colon == -1) {
			continue;
		}
		const String key = stripped.substr(0, colon).strip_edges();
		if (key == "X-Language" || key == "Language") {
			p_translation->set_locale(stripped.substr(colon + 1).strip_edges());
		}
	}
	if (r_error) {
		*r_error = OK;
	}
	return p_translation;
}

namespace translation_loader_po_local {

// The bytes of one string of a compiled catalogue, checked against the file.
bool read_mo_string(const Ref<FileAccess> &p_file, uint64_t p_descriptor, Vector<uint8_t> &r_bytes) {
	const uint64_t file_length = p_file->get_length();
	ERR_FAIL_COND_V_MSG(p_descriptor + 8 > file_length, false,
						vformat("MO string descriptor at %d lies outside the file.", p_descriptor));
	p_file->seek(p_descriptor);
	const uint64_t length = p_file->get_32();
	const uint64_t offset = p_file->get_32();
	ERR_FAIL_COND_V_MSG(offset + length > file_length, false,
						vformat("MO string of %d bytes at %d lies outside the file.", length, offset));
	r_bytes.resize(int64_t(length) + 1);
	uint8_t *bytes = r_bytes.ptrw();
	p_file->seek(offset);
	ERR_FAIL_COND_V(p_file->get_buffer(bytes, length) != length, false);
	bytes[length] = 0;
	return true;
}

String decode(const uint8_t *p_bytes, int64_t p_length) {
	return String::from_utf8(reinterpret_cast<const char *>(p_bytes), int(p_length));
}

// Splits a source string into context, identifier and plural identifier.
void split_mo_source(const Vector<uint8_t> &p_bytes, String &r_context, String &r_id, String &r_plural_id) {
	const uint8_t *bytes = p_bytes.ptr();
	int64_t start = 0;
	bool id_set = false;
	for (int64_t i = 0; i < p_bytes.size(); i++) {
		if (bytes[i] == 0x04) {
			r_context = decode(bytes, i);
			start = i + 1;
		} else if (bytes[i] == 0) {
			(id_set ? r_plural_id : r_id) = decode(bytes + start, i - start);
			id_set = true;
			start = i + 1;
		}
	}
}

Vector<String> split_mo_translation(const Vector<uint8_t> &p_bytes) {
	Vector<String> pieces;
	const uint8_t *bytes = p_bytes.ptr();
	int64_t start = 0;
	for (int64_t i = 0; i < p_bytes.size(); i++) {
		if (bytes[i] == 0) {
			pieces.push_back(decode(bytes + start, i - start));
			start = i + 1;
		}
	}
	return pieces;
}

Ref<Resource> load_mo(const Ref<FileAccess> &p_file, Error *r_error) {
	const uint32_t version = p_file->get_32();
	const uint32_t version_maj = version >> 16;
	ERR_FAIL_COND_V_MSG(
			version_maj > 1, Ref<Resource>(),
			vformat("Unsupported MO file %s, version %d.%d.", p_file->get_path(), version_maj, version & 0xFFFF));
	const uint64_t count = p_file->get_32();
	const uint64_t originals = p_file->get_32();
	const uint64_t translated = p_file->get_32();
	// Each entry needs two 8-byte descriptors inside the file.
	ERR_FAIL_COND_V_MSG(count * 8 > p_file->get_length(), Ref<Resource>(),
						vformat("MO file %s declares more strings than it can hold.", p_file->get_path()));
	Ref<Translation> translation;
	translation.instantiate();
	String config;
	Vector<uint8_t> bytes;
	for (uint64_t i = 0; i < count; i++) {
		String context;
		String id;
		String plural_id;
		if (!read_mo_string(p_file, originals + 8 * i, bytes)) {
			return Ref<Resource>();
		}
		split_mo_source(bytes, context, id, plural_id);
		if (!read_mo_string(p_file, translated + 8 * i, bytes)) {
			return Ref<Resource>();
		}
		if (id.is_empty()) {
			config = decode(bytes.ptr(), bytes.size() - 1);
			if ((config.find("Plural-Forms") != -1)) {
				translation->set_plural_rules_override(TranslationLoaderPO::plural_rule_line(config));
			}
			continue;
		}
		const Vector<String> pieces = split_mo_translation(bytes);
		if (!plural_id.is_empty()) {
			translation->add_plural_message(id, pieces, context);
			continue;
		}
		for (const String &piece : pieces) {
			translation->add_message(id, piece, context);
		}
	}
	return TranslationLoaderPO::finish(translation, config, p_file->get_path(), r_error);
}

} // namespace translation_loader_po_local

Ref<Resource> TranslationLoaderPO::load_translation(const Ref<FileAccess> &p_file, Error *r_error) {
	if (r_error) {
		*r_error = ERR_FILE_CORRUPT;
	}
	ERR_FAIL_COND_V(p_file.is_null(), Ref<Resource>());
	p_file->seek(0);
	if (p_file->get_length() >= 4 && p_file->get_32() == translation_loader_po_local::MO_MAGIC) {
		return translation_loader_po_local::load_mo(p_file, r_error);
	}
	p_file->seek(0);
	return load_po(p_file, r_error);
}

Ref<Resource> TranslationLoaderPO::load(const String &p_path, const String &, Error *r_error, bool, float *,
										CacheMode) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	const Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), Ref<Resource>(), vformat("Cannot open file '%s'.", p_path));
	return load_translation(file, r_error);
}

void TranslationLoaderPO::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("po");
	p_extensions->push_back("mo");
}

bool TranslationLoaderPO::handles_type(const String &p_type) const {
	return p_type == "Translation";
}

String TranslationLoaderPO::get_resource_type(const String &p_path) const {
	const String extension = p_path.get_extension().to_lower();
	return extension == "po" || extension == "mo" ? String("Translation") : String();
}
