#include "core/object/class_db.h"

#include "core/object/class_db_method_cache.h"
#include "core/object/method_bind.h"

MethodBind *ClassDB::bind_methodfi(uint32_t, MethodBind *p_bind, bool p_compatibility, const char *p_name,
								   const Variant **p_defs, int p_defcount) {
	const StringName method_name = p_name;
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ERR_FAIL_NULL_V(p_bind, nullptr);
	p_bind->set_name(method_name);
	const StringName instance_type = p_bind->get_instance_class();
	ClassInfo *type = classes.getptr(instance_type);
	if (type == nullptr) {
		memdelete(p_bind);
		ERR_FAIL_V_MSG(nullptr, vformat("Couldn't bind method '%s' for instance '%s'.", String(method_name),
										String(instance_type)));
	}
	if (p_compatibility) {
		type->method_map_compatibility[method_name].push_back(p_bind);
	} else {
		if (type->method_map.has(method_name)) {
			memdelete(p_bind);
			ERR_FAIL_V_MSG(nullptr,
						   vformat("Method already bound '%s::%s'.", String(instance_type), String(method_name)));
		}
		type->method_map[method_name] = p_bind;
	}
	Vector<Variant> defaults;
	for (int i = 0; i < p_defcount; i++) {
		defaults.push_back(*p_defs[i]);
	}
	p_bind->set_default_arguments(defaults);
	p_bind->set_hint_flags(METHOD_FLAGS_DEFAULT);
	return p_bind;
}

MethodBind *ClassDB::_bind_vararg_method(MethodBind *p_bind, const StringName &p_name,
										 const Vector<Variant> &p_defaults, bool) {
	class_db_method_cache::invalidate();
	p_bind->set_name(p_name);
	p_bind->set_default_arguments(p_defaults);
	const StringName instance_type = p_bind->get_instance_class();
	ClassInfo *type = classes.getptr(instance_type);
	if (type == nullptr) {
		memdelete(p_bind);
		ERR_FAIL_NULL_V(type, nullptr);
	}
	if (type->method_map.has(p_name)) {
		memdelete(p_bind);
		ERR_FAIL_V_MSG(nullptr, vformat("Method already bound: '%s::%s'.", String(instance_type), String(p_name)));
	}
	type->method_map[p_name] = p_bind;
	return p_bind;
}

void ClassDB::set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	ClassInfo *type = classes.getptr(p_class);
	ERR_FAIL_NULL(type);
	ERR_FAIL_COND(!type->method_map.has(p_method));
	type->method_map[p_method]->set_hint_flags(uint32_t(p_flags));
}

MethodBind *ClassDB::_get_method_locked(const StringName &p_class, const StringName &p_name) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		MethodBind *const *bind = type->method_map.getptr(p_name);
		if (bind && *bind) {
			return *bind;
		}
	}
	return nullptr;
}

MethodBind *ClassDB::get_method(const StringName &p_class, const StringName &p_name) {
	if (Locker::get_state() == Locker::STATE_WRITE) {
		return _get_method_locked(p_class, p_name);
	}
	const uint64_t generation = class_db_method_cache::generation();
	if (MethodBind *bind = class_db_method_cache::find(p_class, p_name, generation)) {
		return bind;
	}
	Locker::Lock read_lock(Locker::STATE_READ);
	const auto found = classes.find(p_class);
	if (!found) {
		return nullptr;
	}
	MethodBind *bind = _get_method_locked(p_class, p_name);
	if (bind) {
		class_db_method_cache::store(&found->key, bind, generation);
	}
	return bind;
}

MethodBind *ClassDB::get_method_with_compatibility(const StringName &p_class, const StringName &p_name, uint64_t p_hash,
												   bool *r_method_exists) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		MethodBind *const *bind = type->method_map.getptr(p_name);
		if (bind && *bind) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			if (uint64_t((*bind)->get_signature_hash()) == p_hash) {
				return *bind;
			}
		}
		const LocalVector<MethodBind *> *compat = type->method_map_compatibility.getptr(p_name);
		if (compat) {
			if (r_method_exists) {
				*r_method_exists = true;
			}
			for (MethodBind *candidate : *compat) {
				if (uint64_t(candidate->get_signature_hash()) == p_hash) {
					return candidate;
				}
			}
		}
	}
	return nullptr;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) {
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		if (type->method_map.has(p_method)) {
			return true;
		}
		if (p_no_inheritance) {
			break;
		}
	}
	return false;
}

void ClassDB::get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		if (!type->disabled) {
			for (const KeyValue<StringName, MethodBind *> &E : type->method_map) {
				p_methods->push_back(E.value->get_method_info());
			}
		}
		if (p_no_inheritance) {
			break;
		}
	}
}

bool ClassDB::get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info, bool) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		if (type->disabled) {
			continue;
		}
		MethodBind *const *bind = type->method_map.getptr(p_method);
		if (bind) {
			if (r_info) {
				*r_info = (*bind)->get_method_info();
			}
			return true;
		}
	}
	return false;
}

int ClassDB::get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid,
									   bool p_no_inheritance) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		MethodBind *const *bind = type->method_map.getptr(p_method);
		if (bind && *bind) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return (*bind)->get_argument_count();
		}
		if (p_no_inheritance) {
			break;
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

void ClassDB::add_virtual_method(const StringName &p_class, const MethodInfo &) {
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	Locker::Lock write_lock(Locker::STATE_WRITE);
}

void ClassDB::add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method) {
	ERR_FAIL_COND_MSG(!classes.has(p_class), vformat("Request for nonexistent class '%s'.", String(p_class)));
	Locker::Lock write_lock(Locker::STATE_WRITE);
	classes[p_class].virtual_methods_compat[StringName(p_method.name)].push_back(p_method.get_signature_hash());
}

Vector<uint32_t> ClassDB::get_virtual_method_compatibility_hashes(const StringName &p_class, const StringName &p_name) {
	Locker::Lock read_lock(Locker::STATE_READ);
	for (const ClassInfo *type = classes.getptr(p_class); type; type = type->inherits_ptr) {
		const Vector<uint32_t> *hashes = type->virtual_methods_compat.getptr(p_name);
		if (hashes) {
			return *hashes;
		}
	}
	return Vector<uint32_t>();
}
