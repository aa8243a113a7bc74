#pragma once

// The engine's version. The build may pass the source revision as
// ZV_VERSION_HASH (40 hexadecimal digits) and the build time as
// ZV_VERSION_TIMESTAMP (Unix seconds); without them the hash is "unknown" and the
// timestamp 0.

#include <cstdint>

constexpr int VERSION_MAJOR = 4;
constexpr int VERSION_MINOR = 7;
constexpr int VERSION_PATCH = 2;
constexpr int VERSION_HEX = VERSION_MAJOR * 65536 + VERSION_MINOR * 256 + VERSION_PATCH;
constexpr const char *VERSION_STATUS = "stable";
constexpr const char *VERSION_BUILD = "custom_build";

#ifdef ZV_VERSION_HASH
constexpr const char *VERSION_HASH = ZV_VERSION_HASH;
#else
constexpr const char *VERSION_HASH = "unknown";
#endif

#ifdef ZV_VERSION_TIMESTAMP
constexpr int64_t VERSION_TIMESTAMP = ZV_VERSION_TIMESTAMP;
#else
constexpr int64_t VERSION_TIMESTAMP = 0;
#endif
