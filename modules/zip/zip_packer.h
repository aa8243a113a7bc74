#pragma once

// ZIPPacker: writes ZIP archives entry by entry.
//
// Every byte goes through FileAccess. Each entry carries a modification time (the
// writer's local time) and Unix permissions; the parent folder of a file gets a
// directory entry of its own the first time. A write that fails (a full disk) is
// seen by the archive library as failed, so close reports FAILED for an archive
// that is not complete. One caller uses a packer at a time.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_set.h"

#include <minizip/zip.h>

class ZIPPacker : public RefCounted {
	ZVCLASS(ZIPPacker, RefCounted);

	Ref<FileAccess> fa;
	zipFile zf = nullptr;
	int compression_level = Z_DEFAULT_COMPRESSION;
	HashSet<String> directories;

	static zip_fileinfo get_zip_fileinfo(uint32_t p_mode, uint64_t p_modified_time, bool p_directory);
	int open_entry(const String &p_name, const zip_fileinfo &p_info);

protected:
	static void _bind_methods() {}

public:
	enum ZipAppend {
		APPEND_CREATE = 0,
		APPEND_CREATEAFTER = 1,
		APPEND_ADDINZIP = 2,
	};

	enum CompressionLevel {
		COMPRESSION_DEFAULT = Z_DEFAULT_COMPRESSION,
		COMPRESSION_NONE = Z_NO_COMPRESSION,
		COMPRESSION_FAST = Z_BEST_SPEED,
		COMPRESSION_BEST = Z_BEST_COMPRESSION,
	};

	Error open(const String &p_path, ZipAppend p_append = APPEND_CREATE);
	Error close();
	void set_compression_level(int p_compression_level);
	int get_compression_level() const { return compression_level; }
	Error add_directory(const String &p_path, uint32_t p_permissions = 0755, uint64_t p_modified_time = 0);
	Error start_file(const String &p_path, uint32_t p_permissions = 0644, uint64_t p_modified_time = 0);
	Error write_file(const Vector<uint8_t> &p_data);
	Error close_file();

	~ZIPPacker() override;
};
