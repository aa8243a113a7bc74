#pragma once

// A script language small enough to live in the tests. A TableScript is a
// table: instance methods (C++ functions of the instance), declared
// properties with their defaults, signals and static methods. Its instances
// keep property values, answer calls from the table and record every
// notification they receive, so tests can see where the object asked its
// script and what the script answered.

#include "core/object/script_instance.h"

#include <functional>
#include <vector>

class TableScriptInstance;

class TableScript : public Script {
	ZVCLASS(TableScript, Script);

public:
	using Method = std::function<Variant(TableScriptInstance &, const Variant **, int, Callable::CallError &)>;

	struct MethodEntry {
		Method function;
		int argument_count = 0;
		bool is_const = false;
	};

	HashMap<StringName, MethodEntry> methods;
	// Declared properties and the values a new instance starts with.
	List<PropertyInfo> properties;
	HashMap<StringName, Variant> defaults;
	// Properties whose revert value the script knows, with that value.
	HashMap<StringName, Variant> reverts;
	List<MethodInfo> signals;
	// Static methods and their argument counts.
	HashMap<StringName, int> static_methods;
	Ref<Script> base;
	bool instantiable = true;
	bool abstract = false;
	// The text form instances give; empty for none.
	String text;
	// Every notification the instances received, in order, as (code, reversed);
	// a test may point it at a log it shares with the object's class.
	std::vector<std::pair<int, bool>> *notifications = nullptr;

	// Adds a method that returns p_value whatever it is given.
	void answer(const char *p_name, const Variant &p_value, int p_argument_count = 0) {
		methods[StringName(p_name)] = {
				[p_value](TableScriptInstance &, const Variant **, int, Callable::CallError &r_error) {
					r_error.error = Callable::CallError::CALL_OK;
					return p_value;
				},
				p_argument_count, true};
	}
	void add_property(const PropertyInfo &p_info, const Variant &p_default) {
		properties.push_back(p_info);
		defaults[StringName(p_info.name)] = p_default;
	}

	bool can_instantiate() const override { return instantiable; }
	Ref<Script> get_base_script() const override { return base; }
	StringName get_global_name() const override { return StringName(); }
	bool inherits_script(const Ref<Script> &p_script) const override { return p_script.ptr() == this; }
	StringName get_instance_base_type() const override { return StringName("Object"); }
	ScriptInstance *instance_create(Object *p_this) override;
	bool has_source_code() const override { return false; }
	String get_source_code() const override { return String(); }
	void set_source_code(const String &) override {}
	Error reload(bool) override { return OK; }
	bool has_method(const StringName &p_method) const override { return methods.has(p_method); }
	bool has_static_method(const StringName &p_method) const override { return static_methods.has(p_method); }
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override {
		const int *count = static_methods.getptr(p_method);
		if (r_is_valid) {
			*r_is_valid = count != nullptr;
		}
		return count ? *count : 0;
	}
	MethodInfo get_method_info(const StringName &p_method) const override { return MethodInfo(p_method); }
	bool is_tool() const override { return false; }
	bool is_valid() const override { return true; }
	bool is_abstract() const override { return abstract; }
	ScriptLanguage *get_language() const override { return nullptr; }
	bool has_script_signal(const StringName &p_signal) const override {
		for (const MethodInfo &signal : signals) {
			if (signal.name == p_signal) {
				return true;
			}
		}
		return false;
	}
	void get_script_signal_list(List<MethodInfo> *r_signals) const override {
		for (const MethodInfo &signal : signals) {
			r_signals->push_back(signal);
		}
	}
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override {
		const Variant *value = defaults.getptr(p_property);
		if (value) {
			r_value = *value;
		}
		return value != nullptr;
	}
	void get_script_method_list(List<MethodInfo> *p_list) const override {
		for (const KeyValue<StringName, MethodEntry> &E : methods) {
			p_list->push_back(MethodInfo(E.key));
		}
	}
	void get_script_property_list(List<PropertyInfo> *p_list) const override {
		for (const PropertyInfo &property : properties) {
			p_list->push_back(property);
		}
	}
	Variant get_rpc_config() const override { return Variant(); }
};

class TableScriptInstance : public ScriptInstance {
public:
	Object *owner = nullptr;
	Ref<TableScript> script;
	HashMap<StringName, Variant> values;
	// Set to the address of a flag that the destructor raises.
	bool *destroyed = nullptr;
	// What the owner's reference count told, and whether to keep it alive at 0.
	int increments = 0;
	int decrements = 0;
	bool keep_alive = false;

	bool set(const StringName &p_name, const Variant &p_value) override {
		Variant *value = values.getptr(p_name);
		if (value) {
			*value = p_value;
		}
		return value != nullptr;
	}
	bool get(const StringName &p_name, Variant &r_ret) const override {
		const Variant *value = values.getptr(p_name);
		if (value) {
			r_ret = *value;
		}
		return value != nullptr;
	}
	void get_property_list(List<PropertyInfo> *p_properties) const override {
		script->get_script_property_list(p_properties);
	}
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override {
		const Variant *value = values.getptr(p_name);
		if (r_is_valid) {
			*r_is_valid = value != nullptr;
		}
		return value ? value->get_type() : Variant::NIL;
	}
	// The script marks its properties read-only in editors.
	void validate_property(PropertyInfo &p_property) const override {
		if (values.has(StringName(p_property.name))) {
			p_property.usage |= PROPERTY_USAGE_READ_ONLY;
		}
	}
	bool property_can_revert(const StringName &p_name) const override { return script->reverts.has(p_name); }
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override {
		const Variant *value = script->reverts.getptr(p_name);
		if (value) {
			r_ret = *value;
		}
		return value != nullptr;
	}
	Object *get_owner() override { return owner; }
	void get_method_list(List<MethodInfo> *p_list) const override { script->get_script_method_list(p_list); }
	bool has_method(const StringName &p_method) const override { return script->methods.has(p_method); }
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override {
		const TableScript::MethodEntry *entry = script->methods.getptr(p_method);
		if (r_is_valid) {
			*r_is_valid = entry != nullptr;
		}
		return entry ? entry->argument_count : 0;
	}
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override {
		const TableScript::MethodEntry *entry = script->methods.getptr(p_method);
		if (entry == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			return Variant();
		}
		return entry->function(*this, p_args, p_argcount, r_error);
	}
	Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount,
					   Callable::CallError &r_error) override {
		const TableScript::MethodEntry *entry = script->methods.getptr(p_method);
		if (entry && !entry->is_const) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
			return Variant();
		}
		return callp(p_method, p_args, p_argcount, r_error);
	}
	void notification(int p_notification, bool p_reversed) override {
		if (script->notifications) {
			script->notifications->emplace_back(p_notification, p_reversed);
		}
	}
	String to_string(bool *r_valid) override {
		if (r_valid) {
			*r_valid = !script->text.is_empty();
		}
		return script->text;
	}
	void refcount_incremented() override { increments++; }
	bool refcount_decremented() override {
		decrements++;
		return !keep_alive;
	}
	Ref<Script> get_script() const override { return script; }
	ScriptLanguage *get_language() override { return nullptr; }

	~TableScriptInstance() override {
		if (destroyed) {
			*destroyed = true;
		}
	}
};

inline ScriptInstance *TableScript::instance_create(Object *p_this) {
	TableScriptInstance *instance = memnew(TableScriptInstance);
	instance->owner = p_this;
	instance->script = Ref<TableScript>(this);
	instance->values = defaults;
	return instance;
}
