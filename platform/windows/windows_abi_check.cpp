// Sizes and values the Windows layer relies on. This file compiles both against
// the host layer and against the real Windows headers (scripts/check-mingw.sh),
// so the two cannot drift apart unnoticed.

#include "platform/windows/windows_system.h"

#include <bcrypt.h>
#include <mmsystem.h>
#include <psapi.h>
#include <winternl.h>

#include <cstddef>

static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4);
static_assert(sizeof(HANDLE) == 8 && sizeof(ULONG_PTR) == 8 && sizeof(LARGE_INTEGER) == 8);
static_assert(sizeof(STARTUPINFOW) == 104);
static_assert(sizeof(STARTUPINFOEXW) == 112);
static_assert(sizeof(SECURITY_ATTRIBUTES) == 24);
static_assert(sizeof(PROCESS_INFORMATION) == 24);
static_assert(sizeof(RTL_OSVERSIONINFOEXW) == 284);
static_assert(sizeof(FILE_ID_INFO) == 24);
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(TIMECAPS) == 8);
static_assert(sizeof(PERFORMANCE_INFORMATION) == 104);
static_assert(sizeof(IO_STATUS_BLOCK) == 16);
static_assert(offsetof(FILE_STREAM_INFO, StreamName) == 24);

static_assert(INVALID_FILE_ATTRIBUTES == 0xFFFFFFFF);
static_assert(GENERIC_READ == 0x80000000 && GENERIC_WRITE == 0x40000000 && FILE_READ_ATTRIBUTES == 0x80);
static_assert(CREATE_NEW == 1 && CREATE_ALWAYS == 2 && OPEN_EXISTING == 3);
static_assert(FILE_ATTRIBUTE_READONLY == 1 && FILE_ATTRIBUTE_HIDDEN == 2 && FILE_ATTRIBUTE_DIRECTORY == 0x10);
static_assert(FILE_ATTRIBUTE_REPARSE_POINT == 0x400 && FILE_FLAG_BACKUP_SEMANTICS == 0x02000000);
static_assert(ERROR_FILE_EXISTS == 80 && ERROR_ALREADY_EXISTS == 183 && ERROR_SHARING_VIOLATION == 32);
static_assert(ERROR_ACCESS_DENIED == 5 && ERROR_BROKEN_PIPE == 109 && ERROR_NO_DATA == 232);
static_assert(CREATE_NO_WINDOW == 0x08000000 && EXTENDED_STARTUPINFO_PRESENT == 0x00080000);
static_assert(NORMAL_PRIORITY_CLASS == 0x20 && CREATE_NEW_CONSOLE == 0x10 && STARTF_USESTDHANDLES == 0x100);
static_assert(PROC_THREAD_ATTRIBUTE_HANDLE_LIST == 0x00020002 && STILL_ACTIVE == 259);
static_assert(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS == 0x1000 && LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR == 0x100);
static_assert((MB_ICONWARNING | MB_TASKMODAL) == 0x2030);
static_assert(FileStreamInfo == 7 && FileIdInfo == 18);
static_assert(BCRYPT_USE_SYSTEM_PREFERRED_RNG == 2);
