#include "core/variant/variant_parser.h"

#include "core/io/file_access.h"
#include "core/os/memory.h"

#include <cstring>
#include <utility>

namespace {
// Bytes converted per pass of the file stream's stack buffer.
constexpr size_t READ_CHUNK = 2048;
} // namespace

char32_t VariantParser::Stream::_refill() {
	// Lent text needs no copy, so a buffered read takes all there is.
	const char32_t *lent = _lend_text(buffered ? UINT32_MAX : 1, readahead_filled);
	if (lent) {
		readahead = lent;
	} else {
		readahead = readahead_buffer;
		readahead_filled = _read_buffer(readahead_buffer, buffered ? READAHEAD_SIZE : 1);
	}
	readahead_pointer = 1;
	if (readahead_filled == 0) {
		end_reached = true;
		return 0;
	}
	return readahead[0];
}

const String &VariantParser::Stream::shared_text(const char32_t *p_chars, uint32_t p_length) {
	uint32_t hash = SHARED_HASH_SEED;
	for (uint32_t i = 0; i < p_length; i++) {
		hash = shared_hash_step(hash, p_chars[i]);
	}
	return shared_text(p_chars, p_length, hash);
}

const String &VariantParser::Stream::shared_text(const char32_t *p_chars, uint32_t p_length, uint32_t p_hash) {
	// ASCII needs none of the checks of the validating constructor.
	const Span<char32_t> chars(p_chars, p_length);
	if (p_length == 0 || p_length > MAX_SHARED_LENGTH) {
		unshared_text = String();
		unshared_text.append_span(chars);
		return unshared_text;
	}
	const auto holds = [&](const String &p_text) {
		return p_text.length() == int(p_length) && memcmp(p_text.ptr(), p_chars, sizeof(char32_t) * p_length) == 0;
	};
	String *set = shared_texts + (p_hash % (SHARED_TEXTS / 2)) * 2;
	if (holds(set[0])) {
		return set[0];
	}
	// The other text of the set moves first; a new text drops the one met least recently.
	std::swap(set[0], set[1]);
	if (!holds(set[0])) {
		set[0] = String();
		set[0].append_span(chars);
	}
	return set[0];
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

const char32_t *VariantParser::StreamString::_lend_text(uint32_t p_count, uint32_t &r_count) {
	ERR_FAIL_COND_V(p_count == 0, nullptr);
	if (lent.ptr() != s.ptr()) {
		lent = s;
	}
	const int length = lent.length();
	const uint32_t available = pos < length ? uint32_t(length - pos) : 0;
	const char32_t *text = lent.ptr() + MIN(pos, length);
	if (available >= p_count) {
		pos += int(p_count);
		r_count = p_count;
		return text;
	}
	// The rest, which the String's own 0 follows; the position moves past that
	// 0, so the source reports its end once everything has been handed out.
	pos = length + 1;
	r_count = available;
	return text;
}

uint32_t VariantParser::StreamString::_read_buffer(char32_t *p_buffer, uint32_t p_count) {
	uint32_t count = 0;
	const char32_t *text = _lend_text(p_count, count);
	if (text && count > 0) {
		memcpy(p_buffer, text, sizeof(char32_t) * count);
	}
	return count;
}

bool VariantParser::StreamString::_source_at_end() const {
	return pos > s.length();
}
