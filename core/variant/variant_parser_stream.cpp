#include "core/variant/variant_parser.h"

#include "core/io/file_access.h"
#include "core/os/memory.h"

#include <cstring>

namespace {
// Bytes converted per pass of the file stream's stack buffer.
constexpr size_t READ_CHUNK = 2048;
} // namespace

char32_t VariantParser::Stream::_refill() {
	readahead_filled = _read_buffer(readahead_buffer, buffered ? READAHEAD_SIZE : 1);
	readahead_pointer = 1;
	if (readahead_filled == 0) {
		end_reached = true;
		return 0;
	}
	return readahead_buffer[0];
}

String VariantParser::Stream::shared_text(const char32_t *p_chars, uint32_t p_length) {
	if (p_length == 0 || p_length > MAX_SHARED_LENGTH) {
		return String(p_chars, int(p_length));
	}
	uint32_t hash = 2166136261u;
	for (uint32_t i = 0; i < p_length; i++) {
		hash = (hash ^ uint32_t(p_chars[i])) * 16777619u;
	}
	String &shared = shared_texts[hash % SHARED_TEXTS];
	if (shared.length() != int(p_length) || memcmp(shared.ptr(), p_chars, sizeof(char32_t) * p_length) != 0) {
		shared = String(p_chars, int(p_length));
	}
	return shared;
}

Error VariantParser::StreamFile::open(const String &p_path) {
	ERR_FAIL_COND_V_MSG(file != nullptr, ERR_ALREADY_IN_USE, "The stream already reads a file.");
	Error err = OK;
	Ref<FileAccess> opened = FileAccess::open(p_path, FileAccess::READ, &err);
	// The stream keeps one counted reference by raw pointer, so its header stays light.
	if (opened.is_valid() && opened->reference()) {
		file = opened.ptr();
	}
	return err;
}

uint32_t VariantParser::StreamFile::_read_buffer(char32_t *p_buffer, uint32_t p_count) {
	ERR_FAIL_COND_V(p_count == 0, 0);
	if (file == nullptr) {
		return 0;
	}
	// Bytes are widened without decoding: string literals decode their own UTF-8.
	uint8_t bytes[READ_CHUNK];
	uint32_t delivered = 0;
	while (delivered < p_count) {
		const uint64_t wanted = MIN<uint64_t>(READ_CHUNK, p_count - delivered);
		const uint64_t got = file->get_buffer(bytes, wanted);
		if (got == UINT64_MAX) {
			read_failed = true;
			ERR_FAIL_V_MSG(delivered, "Failed to read from the file.");
		}
		for (uint64_t i = 0; i < got; i++) {
			p_buffer[delivered++] = bytes[i];
		}
		if (got < wanted) {
			break;
		}
	}
	return delivered;
}

bool VariantParser::StreamFile::_source_at_end() const {
	return file == nullptr || read_failed || file->eof_reached();
}

VariantParser::StreamFile::~StreamFile() {
	if (file) {
		if (file->unreference()) {
			memdelete(file);
		}
	}
}

uint32_t VariantParser::StreamString::_read_buffer(char32_t *p_buffer, uint32_t p_count) {
	ERR_FAIL_COND_V(p_count == 0, 0);
	ERR_FAIL_NULL_V(p_buffer, 0);
	const int length = s.length();
	const int available = pos < length ? length - pos : 0;
	if (uint32_t(available) >= p_count) {
		memcpy(p_buffer, s.ptr() + pos, p_count * sizeof(char32_t));
		pos += int(p_count);
		return p_count;
	}
	// The rest followed by a 0; the position moves past that 0, so the source
	// reports its end once everything has been handed out.
	if (available > 0) {
		memcpy(p_buffer, s.ptr() + pos, size_t(available) * sizeof(char32_t));
	}
	p_buffer[available] = 0;
	pos = length + 1;
	return uint32_t(available);
}

bool VariantParser::StreamString::_source_at_end() const {
	return pos > s.length();
}
