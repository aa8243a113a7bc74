#pragma once

// Small objects for tests of code that holds, validates and calls objects.

#include "core/object/ref_counted.h"
#include "core/templates/list.h"
#include "core/variant/array.h"

// Answers to one method, "get_rid", with a value the test chooses; every
// other method is missing.
class TestNode : public Object {
	ZVCLASS(TestNode, Object);

public:
	Variant rid_answer;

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

// Exposes three properties in a fixed order: "name" (String), "level" (int) and
// "tags" (Array), each read back from the public field of the same name.
class TestPropertyObject : public Object {
	ZVCLASS(TestPropertyObject, Object);

public:
	String name;
	int64_t level = 0;
	Array tags;

protected:
	void _get_property_list(List<PropertyInfo> *p_list) const {
		p_list->push_back(PropertyInfo(Variant::STRING, "name"));
		p_list->push_back(PropertyInfo(Variant::INT, "level"));
		p_list->push_back(PropertyInfo(Variant::ARRAY, "tags"));
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == StringName("name")) {
			r_ret = name;
		} else if (p_name == StringName("level")) {
			r_ret = level;
		} else if (p_name == StringName("tags")) {
			r_ret = tags;
		} else {
			return false;
		}
		return true;
	}
};
