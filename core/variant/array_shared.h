#pragma once

// The record an Array handle points at; shared by every handle copied from it.
// Only the Array implementation files include this.

#include "core/templates/safe_refcount.h"
#include "core/templates/vector.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant.h"

struct ArrayShared {
	AtomicRefCount refcount;
	Vector<Variant> array;
	// Null while writable. Once set (never cleared), a scratch slot owned by the
	// record that writable accessors hand out instead of the elements.
	Variant *read_only = nullptr;
	ContainerTypeValidate typed;
};
