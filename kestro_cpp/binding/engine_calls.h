#pragma once

// The engine classes and functions the library calls, each reached through a
// method bind or a utility function fetched by name and hash on first use.
// Callable from any thread once the interface is loaded.

#include "kestro_cpp/binding/values.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace kestro {

enum ThreadPriority : int64_t {
	PRIORITY_LOW = 0,
	PRIORITY_NORMAL = 1,
	PRIORITY_HIGH = 2,
};

inline constexpr int64_t IMAGE_FORMAT_R8 = 2;

namespace engine {

// A callable that runs p_function while the object with p_owner_id lives.
ZvCallable make_callable(uint64_t p_owner_id, std::function<void()> p_function);
void call_deferred(const ZvCallable &p_callable);
// Queues emit_signal(p_signal, p_args...) on the object for the main thread.
void emit_signal_deferred(ZvObjectPtr p_object, const char *p_signal, std::initializer_list<ZvVariant> p_args);
// Emits a signal on the calling thread.
void emit_signal(ZvObjectPtr p_object, const char *p_signal, std::initializer_list<ZvVariant> p_args);

int64_t thread_start(const ZvRef &p_thread, const ZvCallable &p_callable, int64_t p_priority);
bool thread_is_started(const ZvRef &p_thread);
bool thread_is_alive(const ZvRef &p_thread);
void thread_wait_to_finish(const ZvRef &p_thread);

void semaphore_wait(const ZvRef &p_semaphore);
void semaphore_post(const ZvRef &p_semaphore);
void mutex_lock(const ZvRef &p_mutex);
void mutex_unlock(const ZvRef &p_mutex);

// An Image of format R8 p_width by p_height texels holding a copy of p_bytes.
ZvRef image_from_bytes(int64_t p_width, int64_t p_height, const ZvBytes &p_bytes);
ZvRef image_empty(int64_t p_width, int64_t p_height);
ZvRef texture_from_image(const ZvRef &p_image);
void texture_update(const ZvRef &p_texture, const ZvRef &p_image);
int64_t texture_width(const ZvRef &p_texture);
int64_t texture_height(const ZvRef &p_texture);

bool file_exists(const ZvStr &p_path);
int64_t remove_absolute(const ZvStr &p_path);

void print(const char *p_text);
void printerr(const char *p_text);

uint64_t instance_id(ZvObjectPtr p_object);

} // namespace engine
} // namespace kestro
