#pragma once

// Reads KTX 1 and KTX 2 files holding one 2D texture into an Image with the
// file's mip levels. Every header count, offset and length is checked against
// the file's bytes before use. Supercompressed data is not read: Basis
// Universal transcoding has no library here.

#include "core/io/image.h"

class FileAccess;

// Reads from the file's position to its end; null on failure, r_error set to OK on success.
Ref<Image> load_from_file_access(const Ref<FileAccess> &p_file, Error *r_error = nullptr);
// The KTX reader behind Image's KTX hook.
Ref<Image> _ktx_mem_loader_func(const uint8_t *p_buffer, int p_buffer_size);
