#pragma once

// The shared record behind Dictionary handles; only the Dictionary sources see it.

#include "core/templates/hash_map.h"
#include "core/templates/safe_refcount.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"

using DictionaryMap = HashMap<Variant, Variant, HashMapHasherDefault, StringLikeVariantComparator>;

struct DictionaryPrivate {
	AtomicRefCount refcount;
	// Present once the record is read-only: the scratch slot writes land in.
	Variant *read_only = nullptr;
	DictionaryMap variant_map;
	ContainerTypeValidate typed_key;
	ContainerTypeValidate typed_value;
	// Handed out by the indexing operators for a key that fails its check.
	Variant *fallback_slot = nullptr;
};
