#include "core/object/class_db.h"

#include "core/object/core_interned_names.h"
#include "core/object/method_bind.h"

HashMap<StringName, HashMap<StringName, Variant>> ClassDB::default_values;
HashSet<StringName> ClassDB::default_values_cached;

void ClassDB::add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix, int) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	type->property_list.push_back(
			PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, p_prefix, PROPERTY_USAGE_GROUP));
}

void ClassDB::add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix,
									int p_indent_depth) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	const String hint = p_indent_depth > 0 ? vformat("%s,%d", p_prefix, p_indent_depth) : p_prefix;
	type->property_list.push_back(
			PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, hint, PROPERTY_USAGE_SUBGROUP));
}

void ClassDB::add_property_array(const StringName &p_class, const StringName &p_path,
								 const String &p_array_element_prefix) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	type->property_list.push_back(PropertyInfo(Variant::NIL, p_path, PROPERTY_HINT_NONE, String(),
											   PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_ARRAY, p_array_element_prefix));
}

void ClassDB::add_property_array_count(const StringName &p_class, const String &p_label,
									   const StringName &p_count_property, const StringName &p_count_setter,
									   const StringName &p_count_getter, const String &p_array_element_prefix) {
	add_property(p_class,
				 PropertyInfo(Variant::INT, p_count_property, PROPERTY_HINT_NONE, String(),
							  PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ARRAY,
							  vformat("%s,%s", p_label, p_array_element_prefix)),
				 p_count_setter, p_count_getter);
}

void ClassDB::add_property(const StringName &p_class, const PropertyInfo &p_info, const StringName &p_setter,
						   const StringName &p_getter, int p_index) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL_MSG(type, vformat("Cannot get class \"%s\".", String(p_class)));
	PropertySetGet accessors;
	accessors.index = p_index;
	accessors.setter = p_setter;
	accessors.getter = p_getter;
	accessors._setptr = p_setter.is_empty() ? nullptr : _get_method_locked(p_class, p_setter);
	accessors._getptr = p_getter.is_empty() ? nullptr : _get_method_locked(p_class, p_getter);
	accessors.type = p_info.type;
	type->property_list.push_back(p_info);
	const StringName name = p_info.name;
	type->property_map[name] = p_info;
	type->property_setget[name] = accessors;
}

void ClassDB::get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance,
								const Object *p_validator) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		for (const PropertyInfo &info : type->property_list) {
			p_list->push_back(info);
			if (p_validator) {
				p_validator->validate_property(p_list->back()->get());
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::get_property_info(const StringName &p_class, const StringName &p_property, PropertyInfo *r_info, bool) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		const PropertyInfo *info = type->property_map.getptr(p_property);
		if (info) {
			if (r_info) {
				*r_info = *info;
			}
			return true;
		}
	}
	return false;
}

StringName ClassDB::get_property_setter(const StringName &p_class, const StringName &p_property) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		const PropertySetGet *accessors = type->property_setget.getptr(p_property);
		if (accessors) {
			return accessors->setter;
		}
	}
	return StringName();
}

StringName ClassDB::get_property_getter(const StringName &p_class, const StringName &p_property) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		const PropertySetGet *accessors = type->property_setget.getptr(p_property);
		if (accessors) {
			return accessors->getter;
		}
	}
	return StringName();
}

bool ClassDB::has_property(const StringName &p_class, const StringName &p_property, bool) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		if (type->property_setget.has(p_property)) {
			return true;
		}
	}
	return false;
}

Variant::Type ClassDB::get_property_type(const StringName &p_class, const StringName &p_property, bool *r_is_valid) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		const PropertySetGet *accessors = type->property_setget.getptr(p_property);
		if (accessors) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return accessors->type;
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return Variant::NIL;
}

bool ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid) {
	ERR_FAIL_NULL_V(p_object, false);
	for (const ClassInfo *type = classes.getptr(p_object->get_zvtype()->get_name()); type; type = type->inherits_ptr) {
		const PropertySetGet *accessors = type->property_setget.getptr(p_property);
		if (accessors == nullptr) {
			continue;
		}
		if (accessors->setter.is_empty()) {
			if (r_valid) {
				*r_valid = false;
			}
			return true;
		}
		const Variant index = accessors->index;
		const Variant *args[2] = {&p_value, nullptr};
		int argcount = 1;
		if (accessors->index >= 0) {
			args[0] = &index;
			args[1] = &p_value;
			argcount = 2;
		}
		Callable::CallError error;
		if (accessors->_setptr) {
			accessors->_setptr->call(p_object, args, argcount, error);
		} else {
			p_object->callp(accessors->setter, args, argcount, error);
		}
		if (r_valid) {
			*r_valid = error.error == Callable::CallError::CALL_OK;
		}
		return true;
	}
	return false;
}

bool ClassDB::get_property(Object *p_object, const StringName &p_property, Variant &r_value) {
	ERR_FAIL_NULL_V(p_object, false);
	for (const ClassInfo *type = classes.getptr(p_object->get_zvtype()->get_name()); type; type = type->inherits_ptr) {
		const PropertySetGet *accessors = type->property_setget.getptr(p_property);
		if (accessors) {
			if (accessors->getter.is_empty()) {
				return true;
			}
			Callable::CallError error;
			if (accessors->index < 0 && accessors->_getptr) {
				r_value = accessors->_getptr->call(p_object, nullptr, 0, error);
				return true;
			}
			const Variant index = accessors->index;
			const Variant *args[1] = {&index};
			const Variant result = p_object->callp(accessors->getter, accessors->index < 0 ? nullptr : args,
												   accessors->index < 0 ? 0 : 1, error);
			r_value = error.error == Callable::CallError::CALL_OK ? result : Variant();
			return true;
		}
		const int64_t *constant = type->zvtype->get_constant_map(true).getptr(p_property);
		if (constant) {
			r_value = *constant;
			return true;
		}
		if (type->method_map.has(p_property)) {
			r_value = Callable(p_object, p_property);
			return true;
		}
		if (type->zvtype->get_signal_map(true).has(p_property)) {
			r_value = Signal(p_object, p_property);
			return true;
		}
	}
	if (p_property == CoreInternedNames::get_singleton()->free) {
		r_value = Callable(p_object, p_property);
		return true;
	}
	return false;
}

void ClassDB::set_property_default_value(const StringName &p_class, const StringName &p_name,
										 const Variant &p_default) {
	default_values[p_class][p_name] = p_default;
}

Variant ClassDB::get_property_default_value(const StringName &p_class, const StringName &p_property, bool *r_valid) {
	if (!default_values_cached.has(p_class)) {
		if (!default_values.has(p_class)) {
			default_values[p_class] = HashMap<StringName, Variant>();
		}
		Object *source = nullptr;
		if (can_instantiate(p_class) && !is_virtual(p_class)) {
			source = _instantiate_internal(p_class, true, false);
		}
		if (source) {
			List<PropertyInfo> properties;
			source->get_property_list(&properties);
			HashMap<StringName, Variant> &values = default_values[p_class];
			for (const PropertyInfo &info : properties) {
				const StringName name = info.name;
				if ((info.usage & (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR)) && !values.has(name)) {
					values[name] = source->get(name);
				}
			}
			memdelete(source);
		}
		default_values_cached.insert(p_class);
	}
	const HashMap<StringName, Variant> *values = default_values.getptr(p_class);
	const Variant *value = values ? values->getptr(p_property) : nullptr;
	if (r_valid) {
		*r_valid = value != nullptr;
	}
	return value ? *value : Variant();
}

void ClassDB::cleanup_defaults() {
	default_values.clear();
	default_values_cached.clear();
}
