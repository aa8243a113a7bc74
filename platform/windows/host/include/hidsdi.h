#pragma once

// Human-interface devices opened as files: their parsed descriptors and the
// strings they carry.

#include "hidpi.h"

BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE HidDeviceObject, PHIDP_PREPARSED_DATA *PreparsedData);
BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA PreparsedData);
// The product name as UTF-16 with its terminator; FALSE when it does not fit.
BOOLEAN NTAPI HidD_GetProductString(HANDLE HidDeviceObject, PVOID Buffer, ULONG BufferLength);
