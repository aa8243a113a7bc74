#include "core/io/resource_format_binary_output.h"

#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/temp_name.h"

namespace resource_format_binary_output_local {

constexpr uint32_t BLOCK_SIZE = 4096;

} // namespace resource_format_binary_output_local

Error BinaryResourceOutput::open(const String &p_path, bool p_compress) {
	target = p_path;
	if (!p_compress) {
		const Error err = plain.open(p_path);
		file = plain.get_file();
		return err;
	}
	compressed_temp = p_path + "." + temp_name_stamp() + ".tmp";
	Ref<FileAccessCompressed> compressed(memnew(FileAccessCompressed));
	compressed->configure("RSCC", Compression::MODE_ZSTD, resource_format_binary_output_local::BLOCK_SIZE);
	const Error err = compressed->open_internal(compressed_temp, FileAccess::WRITE);
	if (err == OK) {
		file = compressed;
	}
	return err;
}

Error BinaryResourceOutput::commit() {
	if (compressed_temp.is_empty()) {
		file.unref();
		return plain.commit();
	}
	file->close();
	const Error err = file->get_error();
	file.unref();
	if (err != OK && err != ERR_FILE_EOF) {
		DirAccess::remove_absolute(compressed_temp);
		return ERR_CANT_CREATE;
	}
	const Error moved = DirAccess::rename_absolute(compressed_temp, target);
	if (moved != OK) {
		DirAccess::remove_absolute(compressed_temp);
	}
	return moved;
}

BinaryResourceOutput::~BinaryResourceOutput() {
	if (!compressed_temp.is_empty() && file.is_valid()) {
		file->close();
		file.unref();
		DirAccess::remove_absolute(compressed_temp);
	}
}
