#include "core/object/core_interned_names.h"

#include "core/os/memory.h"

CoreInternedNames *CoreInternedNames::singleton = nullptr;

#define ZV_INTERN(m_name) m_name(#m_name)

CoreInternedNames::CoreInternedNames()
	: ZV_INTERN(free), ZV_INTERN(changed), ZV_INTERN(script), ZV_INTERN(script_changed), ZV_INTERN(_iter_init),
	  ZV_INTERN(_iter_next), ZV_INTERN(_iter_get), ZV_INTERN(get_rid), ZV_INTERN(_to_string),
	  ZV_INTERN(_custom_features), ZV_INTERN(x), ZV_INTERN(y), ZV_INTERN(z), ZV_INTERN(w), ZV_INTERN(r), ZV_INTERN(g),
	  ZV_INTERN(b), ZV_INTERN(a), ZV_INTERN(position), ZV_INTERN(size), ZV_INTERN(end), ZV_INTERN(basis),
	  ZV_INTERN(origin), ZV_INTERN(normal), ZV_INTERN(d), ZV_INTERN(h), ZV_INTERN(s), ZV_INTERN(v), ZV_INTERN(r8),
	  ZV_INTERN(g8), ZV_INTERN(b8), ZV_INTERN(a8), ZV_INTERN(call), ZV_INTERN(call_deferred), ZV_INTERN(bind),
	  ZV_INTERN(notification), ZV_INTERN(property_list_changed) {}

#undef ZV_INTERN

void CoreInternedNames::create() {
	singleton = memnew(CoreInternedNames);
}

void CoreInternedNames::free_singleton() {
	memdelete(singleton);
	singleton = nullptr;
}
