#pragma once

// A resource whose stored properties are whatever its table holds, for
// tests of resource formats. Test classes derive from it to get a class
// name of their own.

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class TableResource : public Resource {
	ZVCLASS(TableResource, Resource);

protected:
	void _get_property_list(List<PropertyInfo> *p_list) const {
		const Array keys = values.keys();
		for (int i = 0; i < keys.size(); i++) {
			p_list->push_back(PropertyInfo(values[keys[i]].get_type(), keys[i]));
		}
	}
	bool _set(const StringName &p_name, const Variant &p_value) {
		values[String(p_name)] = p_value;
		return true;
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (!values.has(String(p_name))) {
			return false;
		}
		r_ret = values[String(p_name)];
		return true;
	}

public:
	Dictionary values;
};

// Registers T and, once, its TableResource base.
template <typename T>
void register_table_resource() {
	if (!ClassDB::class_exists(TableResource::get_class_static())) {
		ClassDB::register_class<TableResource>();
	}
	ClassDB::register_class<T>();
}
