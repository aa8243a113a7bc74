#pragma once

// The shell's document opening. On this host the call is recorded and answers
// the result a test configured; it never starts a program.

#include "winhost_types.h"

#define SW_SHOWNORMAL 1

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
						int nShowCmd);
