#include "core/io/file_access_compressed.h"

#include "core/io/file_access_safe_save.h"

void FileAccessCompressed::configure(const String &p_magic, Compression::Mode p_mode, uint32_t p_block_size) {
	magic = (p_magic + "    ").substr(0, 4);
	cmode = p_mode;
	block_size = p_block_size;
}

Error FileAccessCompressed::open_internal(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags == READ_WRITE, ERR_UNAVAILABLE);
	_close();
	Error err;
	if (p_mode_flags & WRITE) {
		save = memnew(FileAccessSafeSave);
		err = save->open(p_path);
		if (err != OK) {
			memdelete(save);
			save = nullptr;
			return err;
		}
		f = save->get_file();
		writing = true;
		write_pos = 0;
		write_max = 0;
		write_buffer_size = 256;
		buffer.clear();
		buffer.resize(256);
		error = OK;
		return OK;
	}
	f = FileAccess::open(p_path, p_mode_flags, &err);
	if (err != OK) {
		f.unref();
		return err;
	}
	char rmagic[5] = {};
	f->get_buffer(reinterpret_cast<uint8_t *>(rmagic), 4);
	if (magic != String(rmagic)) {
		f.unref();
		return ERR_FILE_UNRECOGNIZED;
	}
	err = open_after_magic(f);
	if (err != OK) {
		f.unref();
	}
	return err;
}

Error FileAccessCompressed::open_after_magic(const Ref<FileAccess> &p_base) {
	// p_base may be f itself, which the failures below release.
	const Ref<FileAccess> base = p_base;
	f = base;
	writing = false;
	error = OK;
	cmode = Compression::Mode(f->get_32());
	block_size = f->get_32();
	if (block_size == 0) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Can't open compressed file '%s' with block size 0, it is corrupted.",
												 base->get_path()));
	}
	// This engine writes 4 KiB blocks; a block size from the file decides an
	// allocation, so sizes beyond any sensible block are refused.
	if (block_size > MAX_BLOCK_SIZE) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("Compressed file '%s' has a block size beyond %d bytes.",
												 base->get_path(), MAX_BLOCK_SIZE));
	}
	read_total = f->get_32();
	const uint64_t bc = uint64_t(read_total / block_size) + 1;
	// The table and the blocks must fit in what the file holds.
	const uint64_t available = f->get_length() - MIN(f->get_length(), f->get_position());
	if (bc * 4 > available) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Compressed file block table is larger than the file.");
	}
	uint64_t acc_ofs = f->get_position() + bc * 4;
	uint64_t total_compressed = 0;
	uint32_t max_bs = 0;
	read_blocks.clear();
	read_blocks.resize(int64_t(bc));
	for (uint64_t i = 0; i < bc; i++) {
		ReadBlock rb;
		rb.offset = acc_ofs;
		rb.csize = f->get_32();
		acc_ofs += rb.csize;
		total_compressed += rb.csize;
		max_bs = MAX(max_bs, rb.csize);
		read_blocks.write[int64_t(i)] = rb;
	}
	if (total_compressed > available - bc * 4) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Compressed file blocks are larger than the file.");
	}
	comp_buffer.resize(max_bs);
	buffer.resize(block_size);
	read_block = -1;
	at_end = false;
	read_eof = false;
	if (!load_block(0)) {
		f.unref();
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

uint32_t FileAccessCompressed::block_plain_size(int p_block) const {
	return p_block == read_blocks.size() - 1 ? read_total % block_size : block_size;
}

bool FileAccessCompressed::load_block(int p_block) const {
	const ReadBlock &rb = read_blocks[p_block];
	f->seek(rb.offset);
	if (f->get_buffer(comp_buffer.ptrw(), rb.csize) != rb.csize) {
		error = ERR_FILE_CORRUPT;
		return false;
	}
	const uint32_t plain = block_plain_size(p_block);
	const int64_t ret = Compression::decompress(buffer.ptrw(), read_blocks.size() == 1 ? read_total : block_size,
												comp_buffer.ptr(), rb.csize, cmode);
	if (ret < 0 || uint64_t(ret) < plain) {
		// Later reads must not hand out the old block's bytes as the new one's.
		error = ERR_FILE_CORRUPT;
		return false;
	}
	read_block = p_block;
	read_block_size = plain;
	read_pos = 0;
	return true;
}

uint64_t FileAccessCompressed::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	if (p_length == 0) {
		return 0;
	}
	ERR_FAIL_NULL_V(p_dst, UINT64_MAX);
	ERR_FAIL_COND_V_MSG(f.is_null(), UINT64_MAX, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(writing, UINT64_MAX, "File has not been opened in read mode.");
	if (error != OK) {
		return UINT64_MAX;
	}
	if (at_end) {
		read_eof = true;
		return 0;
	}
	uint64_t copied = 0;
	while (copied < p_length) {
		const uint64_t chunk = MIN(p_length - copied, uint64_t(read_block_size - read_pos));
		memcpy(p_dst + copied, buffer.ptr() + read_pos, size_t(chunk));
		read_pos += uint32_t(chunk);
		copied += chunk;
		if (copied == p_length) {
			break;
		}
		if (read_block + 1 >= read_blocks.size()) {
			at_end = true;
			read_eof = true;
			return copied;
		}
		ERR_FAIL_COND_V_MSG(!load_block(read_block + 1), UINT64_MAX, "Compressed file is corrupt.");
	}
	if (read_block == read_blocks.size() - 1 && read_pos == read_block_size) {
		at_end = true;
	}
	return copied;
}

void FileAccessCompressed::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	if (writing) {
		ERR_FAIL_COND(p_position > write_max);
		write_pos = p_position;
		return;
	}
	ERR_FAIL_COND(p_position > read_total);
	if (p_position == read_total) {
		at_end = true;
		return;
	}
	at_end = false;
	read_eof = false;
	const int block = int(p_position / block_size);
	if (block != read_block) {
		ERR_FAIL_COND_MSG(!load_block(block), "Compressed file is corrupt.");
	}
	read_pos = uint32_t(p_position % block_size);
}

void FileAccessCompressed::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	seek(uint64_t(p_position + int64_t(writing ? write_max : read_total)));
}

uint64_t FileAccessCompressed::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (writing) {
		return write_pos;
	}
	return at_end ? read_total : uint64_t(read_block) * block_size + read_pos;
}

uint64_t FileAccessCompressed::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	return writing ? write_max : read_total;
}

bool FileAccessCompressed::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	return !writing && read_eof;
}

Error FileAccessCompressed::get_error() const {
	if (error != OK) {
		return error;
	}
	return read_eof ? ERR_FILE_EOF : OK;
}

void FileAccessCompressed::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

bool FileAccessCompressed::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(!writing, false, "File has not been opened in write mode.");
	ERR_FAIL_COND_V_MSG(write_pos + p_length > 0xFFFFFFFFull, false, "Compressed files are limited to 4 GiB.");
	write_max = MAX(write_max, write_pos + p_length);
	if (write_max > write_buffer_size) {
		write_buffer_size = write_max > (1ull << 31) ? write_max : next_power_of_2(uint32_t(write_max));
		ERR_FAIL_COND_V(buffer.resize(int64_t(write_buffer_size)) != OK, false);
	}
	memcpy(buffer.ptrw() + write_pos, p_src, size_t(p_length));
	write_pos += p_length;
	return true;
}

Error FileAccessCompressed::write_out() {
	const uint64_t bc = write_max / block_size + 1;
	bool ok = f->store_buffer(reinterpret_cast<const uint8_t *>(magic.utf8().get_data()), 4) &&
			  f->store_32(uint32_t(cmode)) && f->store_32(block_size) && f->store_32(uint32_t(write_max));
	for (uint64_t i = 0; i < bc; i++) {
		ok = ok && f->store_32(0);
	}
	const int64_t bound =
			Compression::get_max_compressed_buffer_size(bc > 1 ? block_size : write_max % block_size, cmode);
	ERR_FAIL_COND_V_MSG(bound < 0, FAILED, "FileAccessCompressed: Error compressing data.");
	Vector<uint8_t> cblock;
	cblock.resize(bound);
	Vector<uint32_t> sizes;
	for (uint64_t i = 0; i < bc; i++) {
		const uint64_t bs = i < bc - 1 ? block_size : write_max % block_size;
		const int64_t compressed_size =
				Compression::compress(cblock.ptrw(), buffer.ptr() + i * block_size, int64_t(bs), cmode);
		ERR_FAIL_COND_V_MSG(compressed_size < 0, FAILED, "FileAccessCompressed: Error compressing data.");
		ok = ok && f->store_buffer(cblock.ptr(), uint64_t(compressed_size));
		sizes.push_back(uint32_t(compressed_size));
	}
	f->seek(16);
	for (const uint32_t size : sizes) {
		ok = ok && f->store_32(size);
	}
	f->seek_end();
	ok = ok && f->store_buffer(reinterpret_cast<const uint8_t *>(magic.utf8().get_data()), 4);
	return ok ? OK : ERR_FILE_CANT_WRITE;
}

void FileAccessCompressed::_close() {
	if (f.is_null()) {
		return;
	}
	if (writing) {
		Error err = write_out();
		f.unref();
		if (err == OK) {
			err = save->commit();
		}
		if (err != OK) {
			error = err;
			ERR_PRINT("Writing the compressed file failed; the previous file was kept.");
		}
		memdelete(save);
		save = nullptr;
		buffer.clear();
		writing = false;
	} else {
		comp_buffer.clear();
		read_blocks.clear();
		buffer.clear();
		f.unref();
	}
}

bool FileAccessCompressed::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

uint32_t FileAccessCompressed::_get_unix_permissions(const String &p_file) {
	return f.is_valid() ? f->_get_unix_permissions(p_file) : 0;
}

Error FileAccessCompressed::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return f.is_valid() ? f->_set_unix_permissions(p_file, p_permissions) : FAILED;
}

bool FileAccessCompressed::_get_hidden_attribute(const String &p_file) {
	return f.is_valid() && f->_get_hidden_attribute(p_file);
}

Error FileAccessCompressed::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	return f.is_valid() ? f->_set_hidden_attribute(p_file, p_hidden) : FAILED;
}

bool FileAccessCompressed::_get_read_only_attribute(const String &p_file) {
	return f.is_valid() && f->_get_read_only_attribute(p_file);
}

Error FileAccessCompressed::_set_read_only_attribute(const String &p_file, bool p_ro) {
	return f.is_valid() ? f->_set_read_only_attribute(p_file, p_ro) : FAILED;
}

uint64_t FileAccessCompressed::_get_modified_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_modified_time(p_file) : 0;
}

uint64_t FileAccessCompressed::_get_access_time(const String &p_file) {
	return f.is_valid() ? FileAccess::get_access_time(p_file) : 0;
}

int64_t FileAccessCompressed::_get_size(const String &p_file) {
	return f.is_valid() ? FileAccess::get_size(p_file) : -1;
}

String FileAccessCompressed::get_path() const {
	return f.is_valid() ? f->get_path() : String();
}

String FileAccessCompressed::get_path_absolute() const {
	return f.is_valid() ? f->get_path_absolute() : String();
}

FileAccessCompressed::~FileAccessCompressed() {
	_close();
}
