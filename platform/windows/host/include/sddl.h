#pragma once

// Security descriptors written as text. The host records the descriptor; access
// to named pipes is limited to the current user by the folder they live in and
// by checking each peer's user.

#include "winhost_types.h"

#define SDDL_REVISION_1 1

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR StringSecurityDescriptor, DWORD StringSDRevision,
														  void **SecurityDescriptor, ULONG *SecurityDescriptorSize);
