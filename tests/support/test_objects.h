#pragma once

// Small objects for tests of code that holds, validates and calls objects.

#include "core/object/ref_counted.h"

// Answers to the class name "Node" and to one method, "get_rid", with a value
// the test chooses; every other method is missing.
class TestNode : public Object {
public:
	Variant rid_answer;

	String get_class() const override { return "Node"; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override {
		if (p_method == StringName("get_rid")) {
			r_error.error = Callable::CallError::CALL_OK;
			return rid_answer;
		}
		return Object::callp(p_method, p_args, p_argcount, r_error);
	}
};

// Sets *destroyed when its destructor runs.
class TestRefCounted : public RefCounted {
	bool *destroyed;

public:
	explicit TestRefCounted(bool *p_destroyed) : destroyed(p_destroyed) {}
	~TestRefCounted() override { *destroyed = true; }
};
