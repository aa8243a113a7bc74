#pragma once

// The shell's document opening. On this host the call is recorded and answers
// the result a test configured; it never starts a program.

#include "winhost_types.h"

#define SW_SHOWNORMAL 1

// Splits a command line into arguments by the quoting rules of the system's
// start-up code. One block, freed with LocalFree.
LPWSTR *CommandLineToArgvW(LPCWSTR lpCmdLine, int *pNumArgs);

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
						int nShowCmd);

typedef struct _SHFILEOPSTRUCTW {
	HWND hwnd;
	UINT wFunc;
	LPCWSTR pFrom;
	LPCWSTR pTo;
	WORD fFlags;
	BOOL fAnyOperationsAborted;
	LPVOID hNameMappings;
	LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW, *LPSHFILEOPSTRUCTW;

#define FO_DELETE 0x0003
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_WANTNUKEWARNING 0x4000

// Moves files to the recycle bin: here the freedesktop trash of the file's
// home. Where no trash applies, the file is deleted for good, unless the caller
// asked to be warned first; then nothing happens and the operation is aborted.
int SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp);
