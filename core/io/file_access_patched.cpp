#include "core/io/file_access_patched.h"

#include "core/io/delta_encoding.h"
#include "core/io/file_access_memory.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

namespace file_access_patched_local {

// The parts of a patch record the reader uses, under the names its reports give.
struct DeltaPatch {
	String pack;
	uint64_t offset = 0;
	uint64_t size = 0;
	bool bundle = false;
};

} // namespace file_access_patched_local

Error FileAccessPatched::open_custom(const Ref<FileAccess> &p_old_file) {
	close();
	if (p_old_file.is_null() || !p_old_file->is_open()) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	old_file = p_old_file;
	return OK;
}

Error FileAccessPatched::_apply_one(const PackedData::PackedFile &p_patch, int p_index, int p_count,
									Vector<uint8_t> &r_content) const {
	const file_access_patched_local::DeltaPatch delta_patch{p_patch.pack_path, p_patch.offset, p_patch.size,
															p_patch.sparse};
	const OS *os = OS::get_singleton();
	const uint64_t t0 = os->get_ticks_usec();
	const uint64_t t1 = os->get_ticks_usec();
	ERR_FAIL_COND_V(delta_patch.bundle, FAILED);
	Error err = OK;
	Ref<FileAccess> patch_file = FileAccess::open(delta_patch.pack, FileAccess::READ, &err);
	ERR_FAIL_COND_V(err != OK, err);
	patch_file->seek(delta_patch.offset);
	ERR_FAIL_COND_V(patch_file->get_error() != OK, patch_file->get_error());
	const Vector<uint8_t> patch_data = patch_file->get_buffer(int64_t(delta_patch.size));
	ERR_FAIL_COND_V(patch_data.is_empty(), ERR_FILE_CANT_READ);
	const uint64_t t2 = os->get_ticks_usec();
	const uint64_t t3 = os->get_ticks_usec();
	Vector<uint8_t> new_content;
	err = DeltaEncoding::decode_delta(r_content, patch_data, new_content);
	ERR_FAIL_COND_V_MSG(
			err != OK, err,
			vformat("Failed to apply delta patch (%d of %d) to \"%s\".", p_index + 1, p_count, old_file->get_path()));
	const uint64_t t4 = os->get_ticks_usec();
	r_content = new_content;
	const uint64_t t5 = os->get_ticks_usec();
	print_verbose(vformat(String::from_utf8("Applied delta patch to \"%s\" from \"%s\" in %d \xce\xbcs (%d \xce\xbcs "
											"I/O, %d \xce\xbcs decoding)."),
						  old_file->get_path(), delta_patch.pack.get_file(), t5 - t0, t2 - t1, t4 - t3));
	return OK;
}

Error FileAccessPatched::_apply_patches() const {
	ERR_FAIL_COND_V(!is_open(), FAILED);
	String path = old_file->get_path().simplify_path();
	if (path.begins_with("res://")) {
		path = path.substr(6);
	}
	const PackedData *packs = PackedData::get_singleton();
	const Vector<PackedData::PackedFile> patches = packs ? packs->get_patches(path) : Vector<PackedData::PackedFile>();
	Vector<uint8_t> content = old_file->get_buffer(int64_t(old_file->get_length()));
	for (int i = 0; i < patches.size(); i++) {
		const Error err = _apply_one(patches[i], i, patches.size(), content);
		if (err != OK) {
			return err;
		}
	}
	patched_file_data = content;
	patched_file.instantiate();
	return patched_file->open_buffer(patched_file_data.ptrw(), uint64_t(patched_file_data.size()));
}

bool FileAccessPatched::_apply_patch() const {
	if (last_error != OK) {
		return false;
	}
	if (patched_file.is_valid()) {
		return true;
	}
	last_error = _apply_patches();
	if (last_error != OK) {
		patched_file.unref();
		patched_file_data.clear();
	}
	return last_error == OK;
}

bool FileAccessPatched::is_open() const {
	return old_file.is_valid() && old_file->is_open();
}

void FileAccessPatched::seek(uint64_t p_position) {
	if (_apply_patch()) {
		patched_file->seek(p_position);
	}
}

void FileAccessPatched::seek_end(int64_t p_position) {
	if (_apply_patch()) {
		patched_file->seek_end(p_position);
	}
}

uint64_t FileAccessPatched::get_position() const {
	return _apply_patch() ? patched_file->get_position() : 0;
}

uint64_t FileAccessPatched::get_length() const {
	return _apply_patch() ? patched_file->get_length() : 0;
}

bool FileAccessPatched::eof_reached() const {
	return _apply_patch() ? patched_file->eof_reached() : true;
}

uint64_t FileAccessPatched::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	return _apply_patch() ? patched_file->get_buffer(p_dst, p_length) : 0;
}

Error FileAccessPatched::get_error() const {
	if (last_error != OK) {
		return last_error;
	}
	if (patched_file.is_valid() && patched_file->get_error() != OK) {
		return patched_file->get_error();
	}
	return OK;
}

void FileAccessPatched::flush() {
	if (_apply_patch()) {
		patched_file->flush();
	}
}

bool FileAccessPatched::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	return _apply_patch() && patched_file->store_buffer(p_src, p_length);
}

void FileAccessPatched::close() {
	old_file.unref();
	patched_file.unref();
	patched_file_data.clear();
	last_error = OK;
}

bool FileAccessPatched::file_exists(const String &p_name) {
	ERR_FAIL_COND_V(old_file.is_null(), false);
	return old_file->file_exists(p_name);
}

FileAccessPatched::~FileAccessPatched() {
	close();
}
