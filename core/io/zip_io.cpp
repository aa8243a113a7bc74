#include "core/io/zip_io.h"

#include "core/os/memory.h"

namespace zip_io_local {

int mode_flags_for(int p_mode) {
	if (p_mode & ZLIB_FILEFUNC_MODE_CREATE) {
		return FileAccess::WRITE_READ;
	}
	const bool read = p_mode & ZLIB_FILEFUNC_MODE_READ;
	const bool write = p_mode & ZLIB_FILEFUNC_MODE_WRITE;
	return read && write ? FileAccess::READ_WRITE : (write ? FileAccess::WRITE : FileAccess::READ);
}

uint64_t seek_target(const Ref<FileAccess> &p_file, ZPOS64_T p_offset, int p_origin) {
	uint64_t target = p_offset;
	if (p_origin == ZLIB_FILEFUNC_SEEK_CUR) {
		target += p_file->get_position();
	} else if (p_origin == ZLIB_FILEFUNC_SEEK_END) {
		target += p_file->get_length();
	}
	return target;
}

void *zorva_open(voidpf, const void *p_fname, int p_mode) {
	if (p_mode & ZLIB_FILEFUNC_MODE_WRITE) {
		return nullptr;
	}
	Ref<FileAccess> f = FileAccess::open(String::from_utf8(static_cast<const char *>(p_fname)), FileAccess::READ);
	ERR_FAIL_COND_V(f.is_null(), nullptr);
	Ref<FileAccess> *holder = memnew(Ref<FileAccess>);
	*holder = f;
	return holder;
}

uLong zorva_read(voidpf, voidpf p_stream, void *p_buf, uLong p_size) {
	Ref<FileAccess> *f = static_cast<Ref<FileAccess> *>(p_stream);
	const uint64_t read = (*f)->get_buffer(static_cast<uint8_t *>(p_buf), p_size);
	// What the handle delivered, never more: a short pack reads as short.
	return read == UINT64_MAX ? 0 : uLong(read);
}

uLong zorva_write(voidpf, voidpf, const void *, uLong) {
	return 0;
}

ZPOS64_T zorva_tell(voidpf, voidpf p_stream) {
	return (*static_cast<Ref<FileAccess> *>(p_stream))->get_position();
}

long zorva_seek(voidpf, voidpf p_stream, ZPOS64_T p_offset, int p_origin) {
	Ref<FileAccess> &f = *static_cast<Ref<FileAccess> *>(p_stream);
	f->seek(seek_target(f, p_offset, p_origin));
	return 0;
}

int zorva_close(voidpf, voidpf p_stream) {
	memdelete(static_cast<Ref<FileAccess> *>(p_stream));
	return 0;
}

int zorva_testerror(voidpf, voidpf p_stream) {
	const Ref<FileAccess> &f = *static_cast<Ref<FileAccess> *>(p_stream);
	return f->get_error() != OK && f->get_error() != ERR_FILE_EOF ? 1 : 0;
}

} // namespace zip_io_local

void *zipio_open(voidpf p_opaque, const void *p_fname, int p_mode) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, nullptr);
	const String fname = String::from_utf8(static_cast<const char *>(p_fname));
	*fa = FileAccess::open(fname, zip_io_local::mode_flags_for(p_mode));
	return fa->is_valid() ? p_opaque : nullptr;
}

uLong zipio_read(voidpf p_opaque, voidpf, void *p_buf, uLong p_size) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 0);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	const uint64_t read = (*fa)->get_buffer(static_cast<uint8_t *>(p_buf), p_size);
	return read == UINT64_MAX ? 0 : uLong(read);
}

uLong zipio_write(voidpf p_opaque, voidpf, const void *p_buf, uLong p_size) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 0);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	// A failed write is reported as such, so the archive is not called complete.
	return (*fa)->store_buffer(static_cast<const uint8_t *>(p_buf), p_size) ? p_size : 0;
}

ZPOS64_T zipio_tell(voidpf p_opaque, voidpf) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 0);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	return (*fa)->get_position();
}

long zipio_seek(voidpf p_opaque, voidpf, ZPOS64_T p_offset, int p_origin) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 0);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	(*fa)->seek(zip_io_local::seek_target(*fa, p_offset, p_origin));
	return 0;
}

int zipio_close(voidpf p_opaque, voidpf) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 0);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	// The close's own write failures count: the archive must not look complete.
	(*fa)->close();
	const Error err = (*fa)->get_error();
	fa->unref();
	return err == OK || err == ERR_FILE_EOF ? 0 : -1;
}

int zipio_testerror(voidpf p_opaque, voidpf) {
	Ref<FileAccess> *fa = static_cast<Ref<FileAccess> *>(p_opaque);
	ERR_FAIL_NULL_V(fa, 1);
	ERR_FAIL_COND_V(fa->is_null(), 0);
	const Error err = (*fa)->get_error();
	return err != OK && err != ERR_FILE_EOF ? 1 : 0;
}

voidpf zipio_alloc(voidpf, uInt p_items, uInt p_size) {
	const uint64_t bytes = uint64_t(p_items) * p_size;
	void *mem = Memory::alloc_static(size_t(bytes));
	ERR_FAIL_NULL_V(mem, nullptr);
	memset(mem, 0, size_t(bytes));
	return mem;
}

void zipio_free(voidpf, voidpf p_address) {
	Memory::free_static(p_address);
}

zlib_filefunc64_def zipio_create_io(Ref<FileAccess> *p_data) {
	zlib_filefunc64_def io;
	io.opaque = p_data;
	io.zopen64_file = zipio_open;
	io.zread_file = zipio_read;
	io.zwrite_file = zipio_write;
	io.ztell64_file = zipio_tell;
	io.zseek64_file = zipio_seek;
	io.zclose_file = zipio_close;
	io.zerror_file = zipio_testerror;
	return io;
}

zlib_filefunc64_def zorva_create_io() {
	using namespace zip_io_local;
	zlib_filefunc64_def io;
	io.opaque = nullptr;
	io.zopen64_file = zorva_open;
	io.zread_file = zorva_read;
	io.zwrite_file = zorva_write;
	io.ztell64_file = zorva_tell;
	io.zseek64_file = zorva_seek;
	io.zclose_file = zorva_close;
	io.zerror_file = zorva_testerror;
	return io;
}

int zip_get_current_file_info(unzFile p_zip_file, unz_file_info64 &r_file_info, String &r_filepath) {
	const uLong short_size = 16384;
	char short_name[16384];
	int err = unzGetCurrentFileInfo64(p_zip_file, &r_file_info, short_name, short_size, nullptr, 0, nullptr, 0);
	if (err == UNZ_OK && r_file_info.size_filename <= short_size) {
		r_filepath = String::from_utf8(short_name, int(r_file_info.size_filename));
		return UNZ_OK;
	}
	if (err != UNZ_OK && err != UNZ_PARAMERROR) {
		return err;
	}
	Vector<char> name;
	name.resize(int64_t(r_file_info.size_filename));
	err = unzGetCurrentFileInfo64(p_zip_file, &r_file_info, name.ptrw(), uLong(name.size()), nullptr, 0, nullptr, 0);
	if (err != UNZ_OK) {
		return err;
	}
	r_filepath = String::from_utf8(name.ptr(), int(name.size()));
	return UNZ_OK;
}
