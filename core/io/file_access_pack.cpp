#include "core/io/file_access_pack.h"

#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_patched.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

namespace file_access_pack_local {

constexpr uint8_t hex_digit_value(char p_digit) {
	if (p_digit >= '0' && p_digit <= '9') {
		return uint8_t(p_digit - '0');
	}
	return uint8_t((p_digit >= 'a' ? p_digit - 'a' : p_digit - 'A') + 10);
}

// The build's pack key (ZV_PACK_KEY, checked to be 64 hexadecimal digits when configured).
Vector<uint8_t> pack_key = [] {
	constexpr char KEY_TEXT[] = ZV_PACK_KEY;
	static_assert(sizeof(KEY_TEXT) == 65, "ZV_PACK_KEY must be 64 hexadecimal digits");
	Vector<uint8_t> key;
	key.resize(32);
	for (int i = 0; i < 32; i++) {
		key.ptrw()[i] = uint8_t(hex_digit_value(KEY_TEXT[2 * i]) << 4 | hex_digit_value(KEY_TEXT[2 * i + 1]));
	}
	return key;
}();

struct PendingEntry {
	String path;
	uint64_t offset = 0;
	uint64_t size = 0;
	uint8_t md5[16] = {};
	uint32_t flags = 0;
};

// Bytes still readable from the handle's position.
uint64_t remaining(const Ref<FileAccess> &p_file) {
	const uint64_t length = p_file->get_length();
	const uint64_t position = p_file->get_position();
	return length > position ? length - position : 0;
}

// Reads the directory entries; false (with a report) for a directory that is
// cut short, claims more than it holds or names a path outside the project.
bool read_entries(const Ref<FileAccess> &p_dir, int32_t p_count, Vector<PendingEntry> &r_entries) {
	constexpr uint64_t FIXED_PART = 4 + 8 + 8 + 16 + 4;
	ERR_FAIL_COND_V_MSG(uint64_t(p_count) * FIXED_PART > remaining(p_dir), false,
						"Pack directory holds fewer entries than it claims.");
	for (int32_t i = 0; i < p_count; i++) {
		const uint32_t path_len = p_dir->get_32();
		ERR_FAIL_COND_V_MSG(uint64_t(path_len) + FIXED_PART - 4 > remaining(p_dir), false,
							"Pack directory entry is cut short.");
		Vector<uint8_t> raw = p_dir->get_buffer(int64_t(path_len));
		raw.push_back(0);
		PendingEntry entry;
		entry.path = String::from_utf8(reinterpret_cast<const char *>(raw.ptr()));
		entry.offset = p_dir->get_64();
		entry.size = p_dir->get_64();
		p_dir->get_buffer(entry.md5, 16);
		entry.flags = p_dir->get_32();
		ERR_FAIL_COND_V_MSG(!PackedData::is_safe_entry_path(entry.path), false,
							vformat("Pack entry path '%s' is outside the project.", entry.path));
		r_entries.push_back(entry);
	}
	return true;
}

} // namespace file_access_pack_local

using namespace file_access_pack_local;

Vector<uint8_t> get_pack_key() {
	return pack_key;
}

void set_pack_key(const Vector<uint8_t> &p_key) {
	ERR_FAIL_COND(p_key.size() != 32);
	pack_key = p_key;
}

bool PackedSourcePCK::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return false;
	}
	f->seek(p_offset);
	uint64_t pck_start = p_offset;
	if (f->get_32() != PACK_HEADER_MAGIC) {
		ERR_FAIL_COND_V_MSG(p_offset != 0, false, "Loading self-contained executable with offset not supported.");
		// A pack appended to a file ends with its size and the magic.
		if (f->get_length() < 16) {
			return false;
		}
		f->seek_end(-4);
		if (f->get_32() != PACK_HEADER_MAGIC) {
			return false;
		}
		f->seek_end(-12);
		const uint64_t ds = f->get_64();
		if (ds > f->get_length() - 12) {
			return false;
		}
		pck_start = f->get_length() - 12 - ds;
		f->seek(pck_start);
		if (f->get_32() != PACK_HEADER_MAGIC) {
			return false;
		}
	}
	const uint32_t version = f->get_32();
	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_patch = f->get_32();
	ERR_FAIL_COND_V_MSG(version != 4 && version != 3 && version != 2, false,
						vformat("Pack version unsupported: %d.", version));
	ERR_FAIL_COND_V_MSG(
			ver_major > 4 || (ver_major == 4 && ver_minor > 7), false,
			vformat("Pack created with a newer version of the engine: %d.%d.%d.", ver_major, ver_minor, ver_patch));
	const uint32_t pack_flags = f->get_32();
	uint64_t file_base = f->get_64();
	String salt;
	if (version >= 3) {
		file_base += pck_start;
		const uint64_t dir_offset = f->get_64();
		if (version == 4 && (pack_flags & PACK_DIR_ENCRYPTED) && (pack_flags & PACK_SPARSE_BUNDLE)) {
			uint8_t salt_bytes[33] = {};
			f->get_buffer(salt_bytes, 32);
			salt = String(reinterpret_cast<const char *>(salt_bytes));
		}
		ERR_FAIL_COND_V_MSG(pck_start + dir_offset > f->get_length(), false, "Pack directory offset is invalid.");
		f->seek(pck_start + dir_offset);
	} else {
		if (pack_flags & PACK_REL_FILEBASE) {
			file_base += pck_start;
		}
		for (int i = 0; i < 16; i++) {
			f->get_32();
		}
	}
	const int32_t file_count = int32_t(f->get_32());
	Ref<FileAccess> dir = f;
	if (pack_flags & PACK_DIR_ENCRYPTED) {
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ERR_FAIL_COND_V_MSG(fae.is_null(), false, "Can't open encrypted pack directory.");
		const Error err = fae->open_and_parse(f, get_pack_key(), FileAccessEncrypted::MODE_READ, false);
		ERR_FAIL_COND_V_MSG(err != OK, false, "Can't open encrypted pack directory.");
		dir = fae;
	}
	Vector<PendingEntry> entries;
	if (file_count > 0 && !read_entries(dir, file_count, entries)) {
		return false;
	}
	PackedData *packs = PackedData::get_singleton();
	for (const PendingEntry &entry : entries) {
		if (entry.flags & PACK_FILE_REMOVAL) {
			packs->unregister_file(entry.path);
		} else {
			packs->register_file(p_path, entry.path, file_base + entry.offset, entry.size, entry.md5, this,
								 p_replace_files, entry.flags & PACK_FILE_ENCRYPTED, pack_flags & PACK_SPARSE_BUNDLE,
								 entry.flags & PACK_FILE_DELTA, salt);
		}
	}
	return true;
}

Ref<FileAccess> PackedSourcePCK::get_file(const String &p_path, PackedData::PackedFile *p_file) {
	Ref<FileAccess> file = memnew(FileAccessPack(p_path, *p_file));
	const PackedData *packs = PackedData::get_singleton();
	if (!packs || packs->get_patches(p_path).is_empty()) {
		return file;
	}
	Ref<FileAccessPatched> patched = memnew(FileAccessPatched);
	const Error err = patched->open_custom(file);
	ERR_FAIL_COND_V(err != OK, Ref<FileAccess>());
	return patched;
}

bool PackedSourceDirectory::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_COND_V_MSG(p_offset != 0, false,
						"Invalid PCK data. Note that loading files with a non-zero offset isn't supported with "
						"directories.");
	if (p_path != "res://") {
		return false;
	}
	scan_directory(p_path, p_replace_files);
	return true;
}

void PackedSourceDirectory::scan_directory(const String &p_dir, bool p_replace_files) {
	Ref<DirAccess> da = DirAccess::open(p_dir);
	if (da.is_null()) {
		return;
	}
	da->set_include_hidden(true);
	for (const String &file : da->get_files()) {
		const String path = p_dir.path_join(file);
		PackedData::get_singleton()->register_file(p_dir, path, 0, 0, nullptr, this, p_replace_files);
	}
	for (const String &sub : da->get_directories()) {
		scan_directory(p_dir.path_join(sub), p_replace_files);
	}
}

Ref<FileAccess> PackedSourceDirectory::get_file(const String &p_path, PackedData::PackedFile *) {
	return FileAccess::open(p_path, FileAccess::READ | FileAccess::SKIP_PACK);
}

FileAccessPack::FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file) : pf(p_file), path(p_path) {
	Error err;
	if (pf.sparse) {
		const String simplified = p_path.simplify_path();
		const String name = pf.name_salt.is_empty() ? simplified : "res://" + (simplified + pf.name_salt).sha256_text();
		f = FileAccess::open(name, FileAccess::READ | FileAccess::SKIP_PACK, &err);
		ERR_FAIL_COND_MSG(err != OK, vformat("Can't open pack-referenced file \"%s\" from sparse pack \"%s\" due to "
											 "error \"%s\".",
											 simplified, pf.pack_path, itos(err)));
		off = 0;
	} else {
		f = FileAccess::open(pf.pack_path, FileAccess::READ, &err);
		ERR_FAIL_COND_MSG(err != OK, vformat("Can't open pack-referenced file \"%s\" from pack \"%s\" due to error "
											 "\"%s\".",
											 p_path, pf.pack_path, itos(err)));
		f->seek(pf.offset);
		off = pf.offset;
	}
	if (pf.encrypted) {
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		err = fae->open_and_parse(f, get_pack_key(), FileAccessEncrypted::MODE_READ, false);
		if (err != OK) {
			f.unref();
			ERR_FAIL_MSG(vformat("Can't open encrypted pack-referenced file \"%s\" from pack \"%s\" due to error "
								 "\"%s\".",
								 p_path, pf.pack_path, itos(err)));
		}
		f = fae;
		off = 0;
	}
}

Error FileAccessPack::open_internal(const String &, int) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Can't open pack-referenced file.");
}

void FileAccessPack::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	eof = p_position > pf.size;
	error = OK;
	f->seek(off + p_position);
	pos = p_position;
}

void FileAccessPack::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(pf.size) + p_position));
}

uint64_t FileAccessPack::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), UINT64_MAX, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, UINT64_MAX);
	if (eof) {
		return 0;
	}
	uint64_t to_read = p_length;
	if (pos + to_read > pf.size) {
		eof = true;
		to_read = pf.size - pos;
	}
	if (to_read == 0) {
		return 0;
	}
	// A pack shorter than its directory claims delivers fewer bytes: report those.
	const uint64_t read = f->get_buffer(p_dst, to_read);
	if (read == UINT64_MAX) {
		error = ERR_FILE_CANT_READ;
		return UINT64_MAX;
	}
	pos += read;
	if (read < to_read) {
		eof = true;
		error = ERR_FILE_CORRUPT;
	}
	return read;
}

void FileAccessPack::set_big_endian(bool p_big_endian) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	FileAccess::set_big_endian(p_big_endian);
	f->set_big_endian(p_big_endian);
}

Error FileAccessPack::get_error() const {
	if (error != OK) {
		return error;
	}
	return eof ? ERR_FILE_EOF : OK;
}

void FileAccessPack::flush() {
	ERR_FAIL();
}

bool FileAccessPack::store_buffer(const uint8_t *, uint64_t) {
	ERR_FAIL_V(false);
}

Ref<DirAccess> DirAccessPack::create() {
	return Ref<DirAccess>(memnew(DirAccessPack));
}

DirAccessPack::DirAccessPack() {
	current = PackedData::get_singleton() ? PackedData::get_singleton()->get_root() : nullptr;
}

Error DirAccessPack::list_dir_begin() {
	list_dirs.clear();
	list_files.clear();
	if (!current) {
		return ERR_UNCONFIGURED;
	}
	for (const KeyValue<String, PackedData::PackedDir *> &E : current->subdirs) {
		list_dirs.push_back(E.key);
	}
	for (const String &file : current->files) {
		list_files.push_back(file);
	}
	return OK;
}

String DirAccessPack::next_entry() {
	if (!list_dirs.is_empty()) {
		cdir = true;
		const String name = list_dirs.front()->get();
		list_dirs.pop_front();
		return name;
	}
	if (!list_files.is_empty()) {
		cdir = false;
		const String name = list_files.front()->get();
		list_files.pop_front();
		return name;
	}
	return String();
}

void DirAccessPack::list_dir_end() {
	list_dirs.clear();
	list_files.clear();
}

PackedData::PackedDir *DirAccessPack::_find_dir(const String &p_dir) const {
	if (!current) {
		return nullptr;
	}
	String nd = p_dir.replace_char('\\', '/');
	if (nd == "..") {
		return current->parent;
	}
	const bool absolute = nd.begins_with("res://");
	if (absolute) {
		nd = nd.substr(6);
	}
	nd = nd.simplify_path();
	if (nd.is_empty()) {
		nd = ".";
	}
	PackedData::PackedDir *pd = absolute ? PackedData::get_singleton()->get_root() : current;
	if (nd.begins_with("/")) {
		nd = nd.substr(1);
		pd = PackedData::get_singleton()->get_root();
	}
	for (const String &part : nd.split("/")) {
		if (part == ".") {
			continue;
		}
		if (part == "..") {
			if (pd->parent) {
				pd = pd->parent;
			}
			continue;
		}
		PackedData::PackedDir *const *child = pd->subdirs.getptr(part);
		if (!child) {
			return nullptr;
		}
		pd = *child;
	}
	return pd;
}

Error DirAccessPack::change_dir(const String &p_dir) {
	PackedData::PackedDir *pd = _find_dir(p_dir);
	if (!pd) {
		return ERR_INVALID_PARAMETER;
	}
	current = pd;
	return OK;
}

String DirAccessPack::get_current_dir(bool) const {
	String path;
	for (const PackedData::PackedDir *pd = current; pd && pd->parent; pd = pd->parent) {
		path = path.is_empty() ? pd->name : pd->name.path_join(path);
	}
	return "res://" + path;
}

bool DirAccessPack::file_exists(const String &p_file) {
	const String file = p_file.simplify_path();
	const PackedData::PackedDir *pd = _find_dir(file.get_base_dir());
	return pd && pd->files.has(file.get_file());
}

bool DirAccessPack::dir_exists(const String &p_dir) {
	return _find_dir(p_dir) != nullptr;
}
