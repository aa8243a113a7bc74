#include "core/object/object.h"

#include "core/extension/object_zvextension.h"

#include "core/object/class_db.h"
#include "core/object/core_interned_names.h"
#include "core/object/script_instance.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/typed_array.h"

namespace object_properties_local {

const String &metadata_prefix() {
	static const String prefix = "metadata/";
	return prefix;
}

} // namespace object_properties_local

void Object::set(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if ((script_instance && script_instance->set(p_name, p_value)) ||
		(_extension && _extension->set && _extension->set(_extension_instance, &p_name, &p_value))) {
		if (r_valid) {
			*r_valid = true;
		}
		return;
	}
	if (ClassDB::set_property(this, p_name, p_value, r_valid)) {
		return;
	}
	if (r_valid) {
		*r_valid = true;
	}
	if (p_name == CoreInternedNames::get_singleton()->script) {
		set_script(p_value);
		return;
	}
	if (const StringName *entry = metadata_properties.getptr(p_name)) {
		metadata[*entry] = p_value;
		return;
	}
	const String name = p_name;
	if (name.begins_with(object_properties_local::metadata_prefix())) {
		set_meta(StringName(name.substr(object_properties_local::metadata_prefix().length())), p_value);
		return;
	}
	const bool handled = setv(p_name, p_value);
	if (r_valid) {
		*r_valid = handled;
	}
}

Variant Object::get(const StringName &p_name, bool *r_valid) const {
	Variant value;
	bool valid = true;
	if (script_instance && script_instance->get(p_name, value)) {
	} else if (_extension && _extension->get && _extension->get(_extension_instance, &p_name, &value)) {
	} else if (ClassDB::get_property(const_cast<Object *>(this), p_name, value)) {
	} else if (p_name == CoreInternedNames::get_singleton()->script) {
		value = get_script();
	} else if (const StringName *entry = metadata_properties.getptr(p_name)) {
		value = metadata[*entry];
	} else {
		valid = getv(p_name, value);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return valid ? value : Variant();
}

// Reads the value of every name but the last, writes the new value into the
// innermost one and the results outward, and touches the object only with the
// final write: a path that fails anywhere leaves the object unchanged.
void Object::set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	if (p_names.is_empty()) {
		return;
	}
	if (p_names.size() == 1) {
		set(p_names[0], p_value, r_valid);
		return;
	}
	bool valid = false;
	LocalVector<Variant> value_stack;
	value_stack.push_back(get(p_names[0], &valid));
	if (!valid) {
		return;
	}
	for (int i = 1; i < p_names.size() - 1; i++) {
		value_stack.push_back(value_stack[value_stack.size() - 1].get_named(p_names[i], valid));
		if (!valid) {
			return;
		}
	}
	value_stack.push_back(p_value);
	for (int i = p_names.size() - 1; i > 0; i--) {
		const Variant member = value_stack[value_stack.size() - 1];
		value_stack.resize(value_stack.size() - 1);
		value_stack[value_stack.size() - 1].set_named(p_names[i], member, valid);
		if (!valid) {
			return;
		}
	}
	set(p_names[0], value_stack[0], r_valid);
}

Variant Object::get_indexed(const Vector<StringName> &p_names, bool *r_valid) const {
	if (p_names.is_empty()) {
		if (r_valid) {
			*r_valid = false;
		}
		return Variant();
	}
	bool valid = false;
	Variant current = get(p_names[0], &valid);
	for (int i = 1; i < p_names.size() && valid; i++) {
		current = current.get_named(p_names[i], valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return current;
}

void Object::_set_indexed_bind(const NodePath &p_path, const Variant &p_value) {
	const NodePath path = p_path.get_as_property_path();
	Vector<StringName> names;
	for (int i = 0; i < path.get_subname_count(); i++) {
		names.push_back(path.get_subname(i));
	}
	set_indexed(names, p_value);
}

Variant Object::_get_indexed_bind(const NodePath &p_path) const {
	const NodePath path = p_path.get_as_property_path();
	Vector<StringName> names;
	for (int i = 0; i < path.get_subname_count(); i++) {
		names.push_back(path.get_subname(i));
	}
	return get_indexed(names);
}

Variant Object::get_by_key(const Variant &p_key, bool *r_valid) const {
	if (r_valid) {
		*r_valid = false;
	}
	const Variant::Type type = p_key.get_type();
	if (type != Variant::STRING && type != Variant::STRING_NAME) {
		return Variant();
	}
	return get(StringName(p_key), r_valid);
}

void Object::set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	const Variant::Type type = p_key.get_type();
	if (type == Variant::STRING || type == Variant::STRING_NAME) {
		set(StringName(p_key), p_value, r_valid);
	}
}

void Object::_get_extension_property_list(List<PropertyInfo> *p_list) const {
	for (const ObjectZVExtension *E = _extension; E; E = E->parent) {
		const String name = E->class_name;
		p_list->push_back(PropertyInfo(Variant::NIL, name, PROPERTY_HINT_NONE, name, PROPERTY_USAGE_CATEGORY));
		ClassDB::get_property_list(E->class_name, p_list, true, this);
		if (E->get_property_list == nullptr) {
			continue;
		}
		uint32_t count = 0;
		const ZVExtensionPropertyInfo *records = E->get_property_list(_extension_instance, &count);
		for (uint32_t i = 0; records && i < count; i++) {
			const ZVExtensionPropertyInfo &record = records[i];
			PropertyInfo info;
			info.type = Variant::Type(record.type);
			info.name = *static_cast<const StringName *>(record.name);
			info.class_name = *static_cast<const StringName *>(record.class_name);
			info.hint = PropertyHint(record.hint);
			info.hint_string = *static_cast<const String *>(record.hint_string);
			info.usage = record.usage;
			p_list->push_back(info);
		}
		if (E->free_property_list2) {
			E->free_property_list2(_extension_instance, records, count);
		} else if (E->free_property_list) {
			E->free_property_list(_extension_instance, records);
		}
	}
}

void Object::get_property_list(List<PropertyInfo> *p_list) const {
	_get_extension_property_list(p_list);
	get_property_listv(p_list, false);
	const bool is_script = (_ancestry & ANCESTRY_SCRIPT) != 0;
	p_list->push_back(PropertyInfo(Variant::OBJECT, "script", PROPERTY_HINT_RESOURCE_TYPE, "Script",
								   (is_script ? PROPERTY_USAGE_STORAGE : PROPERTY_USAGE_DEFAULT) |
										   PROPERTY_USAGE_INTERNAL | PROPERTY_USAGE_NEVER_DUPLICATE));
	if (script_instance) {
		script_instance->get_property_list(p_list);
	}
	for (const KeyValue<StringName, Variant> &E : metadata) {
		PropertyInfo info(E.value.get_type(), object_properties_local::metadata_prefix() + String(E.key));
		if (E.value.get_type() == Variant::OBJECT) {
			const Object *object = E.value.get_validated_object();
			const bool holds_script = object && (object->_ancestry & ANCESTRY_SCRIPT);
			info.hint = PROPERTY_HINT_RESOURCE_TYPE;
			info.hint_string = holds_script ? "Script" : "Resource";
			if (holds_script) {
				info.usage |= PROPERTY_USAGE_NEVER_DUPLICATE;
			}
		}
		p_list->push_back(info);
	}
}

TypedArray<Dictionary> Object::_get_property_list_bind() const {
	List<PropertyInfo> properties;
	get_property_list(&properties);
	return property_list_to_array(properties);
}

void Object::validate_property(PropertyInfo &p_property) const {
	validate_propertyv(p_property);
	if (_extension && _extension->validate_property) {
		StringName name = p_property.name;
		ZVExtensionPropertyInfo record = {uint32_t(p_property.type), &name,
										  &p_property.class_name,	 uint32_t(p_property.hint),
										  &p_property.hint_string,	 p_property.usage};
		if (_extension->validate_property(_extension_instance, &record)) {
			p_property.type = Variant::Type(record.type);
			p_property.name = *static_cast<const StringName *>(record.name);
			p_property.class_name = *static_cast<const StringName *>(record.class_name);
			p_property.hint = PropertyHint(record.hint);
			p_property.hint_string = *static_cast<const String *>(record.hint_string);
			p_property.usage = record.usage;
		}
	}
	if (script_instance) {
		script_instance->validate_property(p_property);
	}
}

bool Object::property_can_revert(const StringName &p_name) const {
	if (script_instance && script_instance->property_can_revert(p_name)) {
		return true;
	}
	if (_extension && _extension->property_can_revert &&
		_extension->property_can_revert(_extension_instance, &p_name)) {
		return true;
	}
	return property_can_revertv(p_name);
}

Variant Object::property_get_revert(const StringName &p_name) const {
	Variant value;
	if (script_instance && script_instance->property_get_revert(p_name, value)) {
		return value;
	}
	if (_extension && _extension->property_get_revert &&
		_extension->property_get_revert(_extension_instance, &p_name, &value)) {
		return value;
	}
	return property_get_revertv(p_name, value) ? value : Variant();
}

void Object::notify_property_list_changed() {
	emit_signal(CoreInternedNames::get_singleton()->property_list_changed);
}

void Object::set_meta(const StringName &p_name, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		if (metadata.has(p_name)) {
			metadata.erase(p_name);
			metadata_properties.erase(StringName(object_properties_local::metadata_prefix() + String(p_name)));
			if (!String(p_name).begins_with("_")) {
				notify_property_list_changed();
			}
		}
		return;
	}
	if (Variant *value = metadata.getptr(p_name)) {
		*value = p_value;
		return;
	}
	ERR_FAIL_COND_MSG(!p_name.operator String().is_valid_ascii_identifier(),
					  vformat("Invalid metadata identifier: '%s'.", String(p_name)));
	metadata.insert(p_name, p_value);
	metadata_properties[StringName(object_properties_local::metadata_prefix() + String(p_name))] = p_name;
	if (!String(p_name).begins_with("_")) {
		notify_property_list_changed();
	}
}

Variant Object::get_meta(const StringName &p_name, const Variant &p_default) const {
	if (const Variant *value = metadata.getptr(p_name)) {
		return *value;
	}
	if (p_default.hash_compare(Variant())) {
		ERR_FAIL_V_MSG(Variant(),
					   vformat("The object does not have any 'meta' values with the key '%s'.", String(p_name)));
	}
	return p_default;
}

void Object::get_meta_list(List<StringName> *p_list) const {
	for (const KeyValue<StringName, Variant> &E : metadata) {
		p_list->push_back(E.key);
	}
}

TypedArray<StringName> Object::_get_meta_list_bind() const {
	TypedArray<StringName> result;
	for (const KeyValue<StringName, Variant> &E : metadata) {
		result.push_back(E.key);
	}
	return result;
}

void Object::merge_metadata_from(const Object *p_source) {
	ERR_FAIL_NULL(p_source);
	List<StringName> names;
	p_source->get_meta_list(&names);
	for (const StringName &name : names) {
		set_meta(name, p_source->get_meta(name));
	}
}

TypedArray<Dictionary> Object::_get_signal_list() const {
	List<MethodInfo> signals;
	get_signal_list(&signals);
	TypedArray<Dictionary> result;
	for (const MethodInfo &signal : signals) {
		result.push_back(signal.to_dict());
	}
	return result;
}
