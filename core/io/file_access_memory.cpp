#include "core/io/file_access_memory.h"

Error FileAccessMemory::open_buffer(uint8_t *p_data, uint64_t p_length) {
	data = p_data;
	length = p_length;
	pos = 0;
	return OK;
}

Error FileAccessMemory::open_internal(const String &, int) {
	// No registry of named buffers exists in this engine, so no path opens.
	err_print_error(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"files\" is null.");
	return ERR_FILE_NOT_FOUND;
}

void FileAccessMemory::seek(uint64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND(p_position > length);
	pos = p_position;
}

void FileAccessMemory::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(data);
	ERR_FAIL_COND((int64_t)length + p_position < 0);
	seek(uint64_t(int64_t(length) + p_position));
}

uint64_t FileAccessMemory::get_position() const {
	ERR_FAIL_NULL_V(data, 0);
	return pos;
}

uint64_t FileAccessMemory::get_length() const {
	ERR_FAIL_NULL_V(data, 0);
	return length;
}

uint64_t FileAccessMemory::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, UINT64_MAX);
	ERR_FAIL_NULL_V(data, UINT64_MAX);
	const uint64_t left = length - pos;
	const uint64_t read = MIN(p_length, left);
	if (read < p_length) {
		WARN_PRINT("Reading less data than requested");
	}
	memcpy(p_dst, &data[pos], size_t(read));
	pos += read;
	return read;
}

void FileAccessMemory::flush() {
	ERR_FAIL_NULL(data);
}

bool FileAccessMemory::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	if (p_length == 0) {
		return true;
	}
	ERR_FAIL_NULL_V(p_src, false);
	const uint64_t left = length - pos;
	const uint64_t write = MIN(p_length, left);
	memcpy(&data[pos], p_src, size_t(write));
	pos += write;
	ERR_FAIL_COND_V_MSG(write < p_length, false, "Writing less data than requested.");
	return true;
}
