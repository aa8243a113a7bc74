#pragma once

// Calls by name look up the same few methods again and again. Each thread keeps
// the methods it found last in a small direct-mapped table, so that a repeated
// look-up takes neither the class database's lock nor a hash-map probe.
//
// Every change to the class table advances one generation count (invalidate),
// which makes every thread's entries stale at once. Only found methods are kept:
// the class name and the method's own name are then keys of the class table, so
// they stay alive and identify the entry until the next change. A thread that
// holds the write lock bypasses the table (its own changes advance nothing
// until it lets go).
//
// Used only by the class database's sources.

#include <cstdint>

class MethodBind;
class StringName;

namespace class_db_method_cache {

// Marks every thread's entries stale; called on every change to the class table.
void invalidate();

// The current generation, read before a look-up whose result is to be stored.
uint64_t generation();

// The method kept for this class and name when still current, else null.
MethodBind *find(const StringName &p_class, const StringName &p_name, uint64_t p_generation);

// Keeps a found method. p_class_key is the class table's own key for the class
// (alive until the next change); p_generation is the value read before the look-up.
void store(const StringName *p_class_key, MethodBind *p_bind, uint64_t p_generation);

} // namespace class_db_method_cache
