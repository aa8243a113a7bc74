#pragma once

// The C run-time library's low-level stream helpers that the Windows file layer
// uses beside the standard stream functions.

#include <cstdint>
#include <cstdio>

int _fseeki64(FILE *p_stream, int64_t p_offset, int p_origin);
int64_t _ftelli64(FILE *p_stream);
int _fileno(FILE *p_stream);
// The system handle behind a descriptor; -2 for a standard stream that has
// none, -1 for a descriptor that is not open. On this host a descriptor other
// than the standard ones stands for itself.
intptr_t _get_osfhandle(int p_fd);
// Reopens a stream on another file. Declared here with the other run-time
// helpers because the host's own stdio has no wide-character form of it.
FILE *_wfreopen(const char16_t *p_filename, const char16_t *p_mode, FILE *p_stream);
// Truncates or extends the file behind a descriptor; answers 0 or an errno value.
int _chsize_s(int p_fd, int64_t p_size);
// Raises the limit of open streams; answers the new limit or -1.
int _setmaxstdio(int p_new_max);
int _getmaxstdio();
