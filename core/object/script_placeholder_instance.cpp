// PlaceHolderScriptInstance. A placeholder whose script reference could not be
// taken answers every script-dependent question with the neutral result.

#include "core/object/script_instance.h"

PlaceHolderScriptInstance::PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner)
	: owner(p_owner), language(p_language), script(p_script) {}

PlaceHolderScriptInstance::~PlaceHolderScriptInstance() {
	if (script.is_valid()) {
		script->placeholder_erased(this);
	}
}

bool PlaceHolderScriptInstance::_fallback() const {
	return script.is_valid() && script->is_placeholder_fallback_enabled();
}

bool PlaceHolderScriptInstance::set(const StringName &p_name, const Variant &p_value) {
	if (script.is_null() || _fallback()) {
		return false;
	}
	Variant default_value;
	const bool has_default = script->get_property_default_value(p_name, default_value);
	if (values.has(p_name)) {
		bool valid = false;
		Variant equal;
		if (has_default) {
			Variant::evaluate(Variant::OP_EQUAL, default_value, p_value, equal, valid);
		}
		if (has_default && valid && !equal.is_zero()) {
			values.erase(p_name);
		} else {
			values[p_name] = p_value;
		}
		return true;
	}
	if (!has_default) {
		return false;
	}
	bool valid = false;
	Variant differ;
	Variant::evaluate(Variant::OP_NOT_EQUAL, default_value, p_value, differ, valid);
	if (valid && !differ.is_zero()) {
		values[p_name] = p_value;
	}
	return true;
}

bool PlaceHolderScriptInstance::get(const StringName &p_name, Variant &r_ret) const {
	if (const Variant *value = values.getptr(p_name)) {
		r_ret = *value;
		return true;
	}
	if (const Variant *constant = constants.getptr(p_name)) {
		r_ret = *constant;
		return true;
	}
	if (script.is_null() || _fallback()) {
		return false;
	}
	Variant default_value;
	if (script->get_property_default_value(p_name, default_value)) {
		r_ret = default_value;
		return true;
	}
	return false;
}

void PlaceHolderScriptInstance::get_property_list(List<PropertyInfo> *p_properties) const {
	for (const PropertyInfo &info : properties) {
		p_properties->push_back(info);
	}
}

Variant::Type PlaceHolderScriptInstance::get_property_type(const StringName &p_name, bool *r_is_valid) const {
	const Variant *value = values.getptr(p_name);
	if (value == nullptr) {
		value = constants.getptr(p_name);
	}
	if (r_is_valid) {
		*r_is_valid = value != nullptr;
	}
	return value ? value->get_type() : Variant::NIL;
}

void PlaceHolderScriptInstance::get_method_list(List<MethodInfo> *p_list) const {
	if (script.is_null() || _fallback()) {
		return;
	}
	script->get_script_method_list(p_list);
}

bool PlaceHolderScriptInstance::has_method(const StringName &p_method) const {
	if (_fallback()) {
		return false;
	}
	for (Ref<Script> walk = script; walk.is_valid(); walk = walk->get_base_script()) {
		if (walk->has_method(p_method)) {
			return true;
		}
	}
	return false;
}

int PlaceHolderScriptInstance::get_method_argument_count(const StringName &, bool *r_is_valid) const {
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Variant PlaceHolderScriptInstance::callp(const StringName &, const Variant **, int, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return Variant();
}

void PlaceHolderScriptInstance::property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (_fallback()) {
		values[p_name] = p_value;
		bool described = false;
		for (const PropertyInfo &info : properties) {
			if (info.name == String(p_name)) {
				described = true;
				break;
			}
		}
		if (!described) {
			const Object *object = p_value.get_validated_object();
			const bool is_node = object && object->is_class("Node");
			properties.push_back(PropertyInfo(p_value.get_type(), p_name,
											  is_node ? PROPERTY_HINT_NODE_TYPE : PROPERTY_HINT_NONE, "",
											  PROPERTY_USAGE_NO_EDITOR | PROPERTY_USAGE_SCRIPT_VARIABLE));
		}
	}
	if (r_valid) {
		*r_valid = false;
	}
}

Variant PlaceHolderScriptInstance::property_get_fallback(const StringName &p_name, bool *r_valid) {
	if (_fallback()) {
		const Variant *value = values.getptr(p_name);
		if (value == nullptr) {
			value = constants.getptr(p_name);
		}
		if (value) {
			if (r_valid) {
				*r_valid = true;
			}
			return *value;
		}
	}
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

void PlaceHolderScriptInstance::update(const List<PropertyInfo> &p_properties,
									   const HashMap<StringName, Variant> &p_values) {
	if (script.is_null()) {
		return;
	}
	HashSet<StringName> described;
	for (const PropertyInfo &info : p_properties) {
		if (info.usage & (PROPERTY_USAGE_GROUP | PROPERTY_USAGE_CATEGORY | PROPERTY_USAGE_SUBGROUP)) {
			continue;
		}
		const StringName name = info.name;
		described.insert(name);
		const Variant *stored = values.getptr(name);
		if (stored == nullptr || (info.type != Variant::NIL && stored->get_type() != info.type)) {
			if (const Variant *fresh = p_values.getptr(name)) {
				values[name] = *fresh;
			}
		}
	}
	properties = p_properties;
	LocalVector<StringName> to_remove;
	for (const KeyValue<StringName, Variant> &entry : values) {
		Variant default_value;
		if (!described.has(entry.key) ||
			(script->get_property_default_value(entry.key, default_value) && default_value.hash_compare(entry.value))) {
			to_remove.push_back(entry.key);
		}
	}
	for (const StringName &name : to_remove) {
		values.erase(name);
	}
	if (owner && owner->get_script_instance() == this) {
		owner->notify_property_list_changed();
	}
	constants.clear();
	script->get_constants(&constants);
}
