#pragma once

// PCKPacker: writes a data pack (format version 4) as a stand-alone file.
//
// pck_start writes the header, each added file's data is written as it is added
// (aligned, optionally encrypted with the pack key), and flush writes the
// directory. The pack is written to a sibling temporary file that replaces the
// target only when every write succeeded, so a failed pack never destroys an
// earlier one. Encryption needs an explicit key: the all-zero default key is
// refused for encrypted files and directories. One script uses a packer at a time.

#include "core/io/file_access_safe_save.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class PCKPacker : public RefCounted {
	ZVCLASS(PCKPacker, RefCounted);

	struct File {
		String path;
		String source_path;
		uint64_t offset = 0;
		uint64_t size = 0;
		bool encrypted = false;
		bool removal = false;
		uint8_t md5[16] = {};
	};

	FileAccessSafeSave *save = nullptr;
	Ref<FileAccess> file;
	int alignment = 0;
	Vector<uint8_t> key;
	bool encrypt_directory = false;
	bool write_failed = false;
	uint64_t file_base = 0;
	uint64_t file_base_field_position = 0;
	uint64_t directory_offset_field_position = 0;
	Vector<File> files;

	bool pad_to_alignment();
	bool has_explicit_key() const;
	void abandon();
	Error _add_file(const String &p_target_path, const String &p_source_path, const Vector<uint8_t> &p_data,
					bool p_encrypt);

protected:
	static void _bind_methods() {}

public:
	Error pck_start(const String &p_pck_path, int p_alignment = 32,
					const String &p_key = "0000000000000000000000000000000000000000000000000000000000000000",
					bool p_encrypt_directory = false);
	Error add_file(const String &p_target_path, const String &p_source_path, bool p_encrypt = false);
	Error add_file_from_buffer(const String &p_target_path, const Vector<uint8_t> &p_data, bool p_encrypt = false);
	Error add_file_removal(const String &p_target_path);
	Error flush(bool p_verbose = false);

	~PCKPacker() override;
};
