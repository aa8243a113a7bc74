#pragma once

// Shared pieces of the mbedTLS back end: how its objects are made behind the
// fronts' creation hooks, and a random generator seeded from its own entropy
// collector.

#include "core/os/memory.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

// A new T; the back-end classes carry their front's class identity, so the
// object is a T that scripts see as the front. With p_notify_postinitialize
// false the post-initialisation step is left to the caller.
template <typename T>
T *mbedtls_create_object(bool p_notify_postinitialize) {
	if (p_notify_postinitialize) {
		return memnew(T);
	}
	T *object = ::new (DefaultAllocator{}) T;
	if (object != nullptr) {
		object->initialize_classv();
	}
	return object;
}

// A CTR-DRBG over an entropy collector whose only source is the operating
// system's, through the engine's entropy hook.
// init() prepares both (unseeded), seed() gathers entropy, free() wipes them;
// draws go through mbedtls_ctr_drbg_random with &ctr_drbg. The library
// serialises draws on one generator with the generator's own lock.
struct MbedTLSRandom {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context ctr_drbg;

	void init();
	// The library's result: 0 or a negative error code.
	int seed();
	void free();
};
