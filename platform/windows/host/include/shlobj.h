#pragma once

// The user's standard folders ("known folders"). On this host they are the
// freedesktop user directories, expressed as Windows paths.

#include "objbase.h"

typedef GUID KNOWNFOLDERID;
#define REFKNOWNFOLDERID const KNOWNFOLDERID &
typedef WCHAR *PWSTR;

extern const KNOWNFOLDERID FOLDERID_Desktop;
extern const KNOWNFOLDERID FOLDERID_Documents;
extern const KNOWNFOLDERID FOLDERID_Downloads;
extern const KNOWNFOLDERID FOLDERID_Music;
extern const KNOWNFOLDERID FOLDERID_Pictures;
extern const KNOWNFOLDERID FOLDERID_Videos;

// The folder's path in a block from CoTaskMemAlloc, which the caller frees with
// CoTaskMemFree whatever the result (null on failure).
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken, PWSTR *ppszPath);
