#pragma once

// ScriptInstance: the per-object state of a script attached to an object,
// owned by that object (destroyed through the virtual destructor).
// PlaceHolderScriptInstance stands in for a script whose code is not to run
// for the object: it keeps the object's property values, answers reads from
// them and from the script's defaults and constants, and refuses every call.
//
// Every live instance is recorded, so that an address handed over as a plain
// number (by a script standing in for a language) can be checked before the
// engine takes it as an instance.

#include "core/object/script_language.h"

class ScriptInstance {
public:
	virtual bool set(const StringName &p_name, const Variant &p_value) = 0;
	virtual bool get(const StringName &p_name, Variant &r_ret) const = 0;
	virtual void get_property_list(List<PropertyInfo> *p_properties) const = 0;
	virtual Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const = 0;
	virtual void validate_property(PropertyInfo &p_property) const = 0;
	virtual bool property_can_revert(const StringName &p_name) const = 0;
	virtual bool property_get_revert(const StringName &p_name, Variant &r_ret) const = 0;
	virtual Object *get_owner() { return nullptr; }
	// Appends (name, value) for every stored property that get finds.
	virtual void get_property_state(List<Pair<StringName, Variant>> &r_state);
	virtual void get_method_list(List<MethodInfo> *p_list) const = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	// The first valid answer of the script and its base scripts.
	virtual int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const;
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
						  Callable::CallError &r_error) = 0;
	virtual Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount,
							   Callable::CallError &r_error);
	virtual void notification(int p_notification, bool p_reversed = false) = 0;
	virtual String to_string(bool *r_valid);
	virtual void refcount_incremented() {}
	// Whether the owner may be freed now.
	virtual bool refcount_decremented() { return true; }
	virtual Ref<Script> get_script() const = 0;
	virtual bool is_placeholder() const { return false; }
	virtual void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid);
	virtual Variant property_get_fallback(const StringName &p_name, bool *r_valid);
	virtual Variant get_rpc_config() const;
	virtual ScriptLanguage *get_language() = 0;
	virtual ~ScriptInstance();

	// Whether p_address is a script instance that exists now.
	static bool is_live(const void *p_address);

	ScriptInstance();
	ScriptInstance(const ScriptInstance &) = delete;
	ScriptInstance &operator=(const ScriptInstance &) = delete;
};

class PlaceHolderScriptInstance : public ScriptInstance {
	Object *owner = nullptr;
	List<PropertyInfo> properties;
	HashMap<StringName, Variant> values;
	HashMap<StringName, Variant> constants;
	ScriptLanguage *language = nullptr;
	Ref<Script> script;

	bool _fallback() const;

public:
	bool set(const StringName &p_name, const Variant &p_value) override;
	bool get(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list(List<PropertyInfo> *p_properties) const override;
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const override;
	void validate_property(PropertyInfo &) const override {}
	bool property_can_revert(const StringName &) const override { return false; }
	bool property_get_revert(const StringName &, Variant &) const override { return false; }
	Object *get_owner() override { return owner; }
	void get_method_list(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	int get_method_argument_count(const StringName &, bool *r_is_valid = nullptr) const override;
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override;
	void notification(int, bool) override {}
	Ref<Script> get_script() const override { return script; }
	bool is_placeholder() const override { return true; }
	void property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) override;
	Variant property_get_fallback(const StringName &p_name, bool *r_valid) override;
	Variant get_rpc_config() const override { return Variant(); }
	ScriptLanguage *get_language() override { return language; }

	// Replaces the reported properties and reconciles the stored values with
	// them and with the script's defaults; then refreshes the constants.
	void update(const List<PropertyInfo> &p_properties, const HashMap<StringName, Variant> &p_values);

	PlaceHolderScriptInstance(ScriptLanguage *p_language, Ref<Script> p_script, Object *p_owner);
	~PlaceHolderScriptInstance() override;
};
