#include "core/os/mutex.h"

#include <new>

Mutex &get_global_lock() {
	alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
	static Mutex *lock = ::new (storage) Mutex;
	return *lock;
}
