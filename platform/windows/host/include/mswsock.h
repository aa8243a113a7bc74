#pragma once

// Microsoft's extensions to Windows sockets; the controls of datagram sockets
// are declared with the other socket constants.

#include "winsock2.h"
