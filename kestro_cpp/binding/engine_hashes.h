#pragma once

// Signature hashes under which the engine's class database and built-in type
// tables find the methods this library calls. A method whose signature changes
// gets a new hash; the engine then answers an old hash through its
// compatibility table or refuses it.

#include <cstdint>

namespace kestro::hashes {

inline constexpr int64_t THREAD_START = 0x4f1b83b6;
inline constexpr int64_t THREAD_IS_STARTED = 0x232a5e1;
inline constexpr int64_t THREAD_IS_ALIVE = 0x232a5e1;
inline constexpr int64_t THREAD_WAIT_TO_FINISH = 0x5709d661;
inline constexpr int64_t SEMAPHORE_WAIT = 0xbfdd6d64;
inline constexpr int64_t SEMAPHORE_POST = 0x636859e0;
inline constexpr int64_t IMAGE_TEXTURE_CREATE_FROM_IMAGE = 0xa56956e3;
inline constexpr int64_t IMAGE_TEXTURE_UPDATE = 0x1fbeced8;
inline constexpr int64_t TEXTURE2D_GET_SIZE = 0xe8c5525a;
inline constexpr int64_t OBJECT_EMIT_SIGNAL = 0xf1458caa;
inline constexpr int64_t OBJECT_CALL_DEFERRED = 0xcaae5af5;
inline constexpr int64_t UTILITY_PRINT = 0x9de0016e;

// Image.create_from_data(int, int, bool, Format, PackedByteArray) -> Image,
// Image.create_empty(int, int, bool, Format) -> Image, Mutex.lock() and
// Mutex.unlock(), FileAccess.file_exists(String) -> bool,
// DirAccess.remove_absolute(String) -> Error, Callable.call_deferred(...),
// PackedByteArray.resize(int) -> int, PackedByteArray.size() -> int,
// Array.push_back(Variant), Array.sort_custom(Callable), printerr(...).
inline constexpr int64_t IMAGE_CREATE_FROM_DATA = 0x11d8755e;
inline constexpr int64_t IMAGE_CREATE_EMPTY = 0x3ad38ae1;
inline constexpr int64_t MUTEX_LOCK = 0xbfdd6d64;
inline constexpr int64_t MUTEX_UNLOCK = 0xbfdd6d64;
inline constexpr int64_t FILE_ACCESS_FILE_EXISTS = 0x8a854628;
inline constexpr int64_t DIR_ACCESS_REMOVE_ABSOLUTE = 0x9e4fb5b;
inline constexpr int64_t CALLABLE_CALL_DEFERRED = 0xc3e13985;
inline constexpr int64_t PACKED_BYTE_ARRAY_RESIZE = 0x3298afa7;
inline constexpr int64_t PACKED_BYTE_ARRAY_SIZE = 0xbd229528;
inline constexpr int64_t ARRAY_PUSH_BACK = 0xc5a6a41f;
inline constexpr int64_t ARRAY_SORT_CUSTOM = 0xcee0f38a;
inline constexpr int64_t UTILITY_PRINTERR = 0x9de0016e;

} // namespace kestro::hashes
