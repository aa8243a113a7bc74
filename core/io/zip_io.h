#pragma once

// The callbacks through which minizip reaches archives: every byte goes through
// FileAccess, so archives can live anywhere the file layer reaches. The general
// set works on a Ref<FileAccess> owned by the caller (the opaque pointer); the
// pack set is read-only and owns one handle per stream. Positions pass through
// the 64-bit callback form; writes report the bytes actually written, so a full
// disk is seen by the library as a failed write.

#include "core/io/file_access.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>

void *zipio_open(voidpf p_opaque, const void *p_fname, int p_mode);
uLong zipio_read(voidpf p_opaque, voidpf p_stream, void *p_buf, uLong p_size);
uLong zipio_write(voidpf p_opaque, voidpf p_stream, const void *p_buf, uLong p_size);
ZPOS64_T zipio_tell(voidpf p_opaque, voidpf p_stream);
long zipio_seek(voidpf p_opaque, voidpf p_stream, ZPOS64_T p_offset, int p_origin);
int zipio_close(voidpf p_opaque, voidpf p_stream);
int zipio_testerror(voidpf p_opaque, voidpf p_stream);
voidpf zipio_alloc(voidpf p_opaque, uInt p_items, uInt p_size);
void zipio_free(voidpf p_opaque, voidpf p_address);

// The general set over the caller's handle field.
zlib_filefunc64_def zipio_create_io(Ref<FileAccess> *p_data);
// The read-only pack set.
zlib_filefunc64_def zorva_create_io();

// Reads the current entry's information and its full path (UTF-8 decoded).
int zip_get_current_file_info(unzFile p_zip_file, unz_file_info64 &r_file_info, String &r_filepath);
