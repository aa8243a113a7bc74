#pragma once

// Stands for an object that arrived in the binary value encoding by its
// instance id instead of whole.

#include "core/object/ref_counted.h"

class EncodedObjectAsID : public RefCounted {
	ZVCLASS(EncodedObjectAsID, RefCounted);

	ObjectID id;

protected:
	static void _bind_methods();

public:
	void set_object_id(ObjectID p_id) { id = p_id; }
	ObjectID get_object_id() const { return id; }
};
