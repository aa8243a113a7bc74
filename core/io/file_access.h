#pragma once

// FileAccess: the abstract file handle every subsystem reads and writes through.
//
// A handle is made for an access kind through a class-wide creator table that the
// platform layer fills once at start-up; "res://" and "uid://" paths are project
// files, "user://" paths the user data folder, "pipe://" paths named pipes, any
// other path the host file system. `open` serves reads from the loaded data packs
// before the disk. Concrete handles supply the raw byte operations; every typed
// read and write, text lines, CSV records, length-prefixed strings, encoded values
// and buffers are built here on top of them. Multi-byte values are little-endian
// unless `big_endian` is set.
//
// Handles travel as Ref<FileAccess>; the file closes when the last reference goes.
// A handle takes no lock: one thread uses it at a time. The creator table is
// written during platform start-up only.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class FileAccess : public RefCounted {
	ZVCLASS(FileAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_PIPE,
		ACCESS_MAX,
	};

	enum ModeFlags : int32_t {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
		// Internal: `open` skips the data packs; cleared before the handle sees the flags.
		SKIP_PACK = 16,
	};

	enum UnixPermissionFlags : int32_t {
		UNIX_EXECUTE_OTHER = 0x001,
		UNIX_WRITE_OTHER = 0x002,
		UNIX_READ_OTHER = 0x004,
		UNIX_EXECUTE_GROUP = 0x008,
		UNIX_WRITE_GROUP = 0x010,
		UNIX_READ_GROUP = 0x020,
		UNIX_EXECUTE_OWNER = 0x040,
		UNIX_WRITE_OWNER = 0x080,
		UNIX_READ_OWNER = 0x100,
		UNIX_RESTRICTED_DELETE = 0x200,
		UNIX_SET_GROUP_ID = 0x400,
		UNIX_SET_USER_ID = 0x800,
	};

	enum CompressionMode : int32_t {
		COMPRESSION_FASTLZ,
		COMPRESSION_DEFLATE,
		COMPRESSION_ZSTD,
		COMPRESSION_GZIP,
		COMPRESSION_BROTLI,
	};

	typedef Ref<FileAccess> (*CreateFunc)();

private:
	bool big_endian = false;
	bool real_is_double = false;
	int32_t access_kind = ACCESS_FILESYSTEM;
	bool is_temp = false;
	bool keep_temp = false;
	String temp_path;

	static CreateFunc creators[ACCESS_MAX];
	static bool save_and_swap;

	// The older signatures that extensions built against them still reach by hash.
	static Ref<FileAccess> _open_encrypted_compat(const String &p_path, ModeFlags p_mode_flags,
												  const Vector<uint8_t> &p_key);
	static Ref<FileAccess> _create_temp_compat(int p_mode_flags, const String &p_prefix, const String &p_extension,
											   bool p_keep);
	void _store_8_compat(uint8_t p_dest) { store_8(p_dest); }
	void _store_16_compat(uint16_t p_dest) { store_16(p_dest); }
	void _store_32_compat(uint32_t p_dest) { store_32(p_dest); }
	void _store_64_compat(uint64_t p_dest) { store_64(p_dest); }
	void _store_half_compat(float p_dest) { store_half(p_dest); }
	void _store_float_compat(float p_dest) { store_float(p_dest); }
	void _store_double_compat(double p_dest) { store_double(p_dest); }
	void _store_real_compat(float p_dest) { store_real(p_dest); }
	void _store_buffer_compat(const Vector<uint8_t> &p_buffer);
	void _store_line_compat(const String &p_line) { store_line(p_line); }
	void _store_csv_line_compat(const Vector<String> &p_values, const String &p_delim) {
		store_csv_line(p_values, p_delim);
	}
	void _store_string_compat(const String &p_string) { store_string(p_string); }
	void _store_var_compat(const Variant &p_var, bool p_full_objects) { store_var(p_var, p_full_objects); }
	void _store_pascal_string_compat(const String &p_string) { store_pascal_string(p_string); }
	String _get_as_text_compat(bool p_strip_cr) const;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	virtual uint32_t _get_unix_permissions(const String &p_file) = 0;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) = 0;
	virtual bool _get_hidden_attribute(const String &p_file) = 0;
	virtual Error _set_hidden_attribute(const String &p_file, bool p_hidden) = 0;
	virtual bool _get_read_only_attribute(const String &p_file) = 0;
	virtual Error _set_read_only_attribute(const String &p_file, bool p_ro) = 0;
	virtual Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name);
	virtual Error _set_extended_attribute(const String &p_file, const String &p_attribute_name,
										  const Vector<uint8_t> &p_data);
	virtual Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	virtual Vector<String> _get_extended_attributes_list(const String &p_file);
	// The host path of an engine path for this handle's kind. "res://" and
	// "user://" paths that climb above their root give an empty path.
	virtual String fix_path(const String &p_path) const;
	virtual Error open_internal(const String &p_path, int p_mode_flags) = 0;
	virtual uint64_t _get_modified_time(const String &p_file) = 0;
	virtual uint64_t _get_access_time(const String &p_file) = 0;
	virtual int64_t _get_size(const String &p_file) = 0;
	virtual void set_access_kind(int32_t p_access) { access_kind = p_access; }
	virtual bool is_open() const = 0;
	virtual String get_path() const { return String(); }
	virtual String get_path_absolute() const { return String(); }
	virtual void seek(uint64_t p_position) = 0;
	virtual void seek_end(int64_t p_position = 0) = 0;
	virtual uint64_t get_position() const = 0;
	virtual uint64_t get_length() const = 0;
	virtual bool eof_reached() const = 0;
	virtual uint8_t get_8() const;
	virtual uint16_t get_16() const;
	virtual uint32_t get_32() const;
	virtual uint64_t get_64() const;
	virtual float get_half() const;
	virtual float get_float() const;
	virtual double get_double() const;
	virtual float get_real() const;
	// Reads up to p_length bytes; the count read.
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const = 0;
	virtual String get_line() const;
	virtual String get_token() const;
	virtual Vector<String> get_csv_line(const String &p_delim = ",") const;
	virtual String get_as_utf8_string() const;
	virtual void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	virtual Error get_error() const = 0;
	virtual Error resize(int64_t p_length) = 0;
	virtual void flush() = 0;
	virtual bool store_8(uint8_t p_dest);
	virtual bool store_16(uint16_t p_dest);
	virtual bool store_32(uint32_t p_dest);
	virtual bool store_64(uint64_t p_dest);
	virtual bool store_half(float p_dest);
	virtual bool store_float(float p_dest);
	virtual bool store_double(double p_dest);
	virtual bool store_real(float p_real);
	virtual bool store_string(const String &p_string);
	virtual bool store_line(const String &p_line);
	virtual bool store_csv_line(const Vector<String> &p_values, const String &p_delim = ",");
	virtual bool store_pascal_string(const String &p_string);
	virtual String get_pascal_string();
	// Writes every byte or reports false.
	virtual bool store_buffer(const uint8_t *p_src, uint64_t p_length) = 0;
	virtual void close() = 0;
	virtual bool file_exists(const String &p_name) = 0;
	virtual Error reopen(const String &p_path, int p_mode_flags);

	int32_t get_access_kind() const { return access_kind; }
	// The host path of an engine path for handles of kind p_access (what fix_path gives).
	static String fix_path_for(const String &p_path, AccessType p_access);
	bool is_big_endian() const { return big_endian; }
	void set_real_is_double(bool p_real_is_double) { real_is_double = p_real_is_double; }
	Vector<uint8_t> get_buffer(int64_t p_length) const;
	bool store_buffer(const Vector<uint8_t> &p_buffer);
	String get_as_text() const;
	Variant get_var(bool p_allow_objects = false) const;
	bool store_var(const Variant &p_var, bool p_full_objects = false);

	static Ref<FileAccess> create(AccessType p_access);
	static Ref<FileAccess> access_for_path(const String &p_path);
	static CreateFunc get_creator(AccessType p_access);
	// Installs the creator of one kind; the platform layer calls it at start-up.
	static void set_creator(AccessType p_access, CreateFunc p_creator);
	// The process-wide save-and-swap switch, off at start: while on, the
	// Windows file access writes a file opened for writing to a temporary
	// file beside it and swaps it over the target when closed. Read at each
	// open, so a file already open keeps the way it was opened.
	static void set_save_and_swap(bool p_enabled) { save_and_swap = p_enabled; }
	static bool is_save_and_swap_enabled() { return save_and_swap; }
	static bool exists(const String &p_name);
	static Ref<FileAccess> open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	// The kind that a path's prefix selects.
	static AccessType get_access_type_for_path(const String &p_path);

	// Whole files, checksums and attributes by path.
	static Vector<uint8_t> get_file_as_bytes(const String &p_path, Error *r_error = nullptr);
	static String get_file_as_string(const String &p_path, Error *r_error = nullptr);
	static String get_md5(const String &p_file);
	static String get_sha256(const String &p_file);
	static uint64_t get_modified_time(const String &p_file);
	static uint64_t get_access_time(const String &p_file);
	static int64_t get_size(const String &p_file);
	static uint32_t get_unix_permissions(const String &p_file);
	static Error set_unix_permissions(const String &p_file, uint32_t p_permissions);
	static bool get_hidden_attribute(const String &p_file);
	static Error set_hidden_attribute(const String &p_file, bool p_hidden);
	static bool get_read_only_attribute(const String &p_file);
	static Error set_read_only_attribute(const String &p_file, bool p_ro);
	static Vector<uint8_t> get_extended_attribute(const String &p_file, const String &p_attribute_name);
	static String get_extended_attribute_string(const String &p_file, const String &p_attribute_name);
	static Error set_extended_attribute(const String &p_file, const String &p_attribute_name,
										const Vector<uint8_t> &p_data);
	static Error set_extended_attribute_string(const String &p_file, const String &p_attribute_name,
											   const String &p_data);
	static Error remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	static Vector<String> get_extended_attributes_list(const String &p_file);
	// A handle open on a new, exclusively created file in the OS temporary folder.
	static Ref<FileAccess> create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension, bool p_keep,
									   Error *r_error);

	// The script-facing forms: failures give null (or empty results) and leave
	// the reason in the calling thread's last open error.
	static Ref<FileAccess> _open(const String &p_path, ModeFlags p_mode_flags);
	static Ref<FileAccess> open_encrypted(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> &p_key,
										  const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	static Ref<FileAccess> open_encrypted_with_pass(const String &p_path, ModeFlags p_mode_flags, const String &p_pass);
	static Ref<FileAccess> open_compressed(const String &p_path, ModeFlags p_mode_flags,
										   CompressionMode p_compress_mode = COMPRESSION_FASTLZ);
	static Error get_open_error();
	static Ref<FileAccess> _create_temp(int p_mode_flags, const String &p_prefix = "", const String &p_extension = "",
										bool p_keep = false);
	static Ref<FileAccess> _create_temp_script(ModeFlags p_mode_flags, const String &p_prefix,
											   const String &p_extension, bool p_keep);
	static Vector<uint8_t> _get_file_as_bytes(const String &p_path);
	static String _get_file_as_string(const String &p_path);

	virtual ~FileAccess();
};

VARIANT_ENUM_CAST(FileAccess::ModeFlags);
VARIANT_ENUM_CAST(FileAccess::CompressionMode);
VARIANT_ENUM_CAST(FileAccess::UnixPermissionFlags);
