#pragma once

// Stand-ins for the two sides an outside script language has: a script
// attached to an extension object (a script instance answering methods from a
// table), and a native library's class record (implementations of virtuals
// found by name and hash, called through the library's call hook or directly).

#include "core/extension/object_zvextension.h"
#include "core/object/script_instance.h"

#include <functional>
#include <string>
#include <vector>

// A script instance that answers the methods of its table by name and fails
// every other call with "method not found".
class ScriptTestInstance : public ScriptInstance {
public:
	using Method = std::function<Variant(const Variant **, int)>;

	HashMap<StringName, Method> methods;
	// The names of the methods called, answered or not, in order.
	std::vector<std::string> calls;
	Ref<Script> script;
	ScriptLanguage *language = nullptr;
	Object *owner = nullptr;

	// The method p_name answers p_value whatever it is given.
	void answer(const char *p_name, const Variant &p_value) {
		methods[StringName(p_name)] = [p_value](const Variant **, int) { return p_value; };
	}

	bool set(const StringName &, const Variant &) override { return false; }
	bool get(const StringName &, Variant &) const override { return false; }
	void get_property_list(List<PropertyInfo> *) const override {}
	Variant::Type get_property_type(const StringName &, bool *r_is_valid = nullptr) const override {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return Variant::NIL;
	}
	void validate_property(PropertyInfo &) const override {}
	bool property_can_revert(const StringName &) const override { return false; }
	bool property_get_revert(const StringName &, Variant &) const override { return false; }
	Object *get_owner() override { return owner; }
	void get_method_list(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return methods.has(p_method); }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override {
		calls.push_back(String(p_method).utf8().get_data());
		const Method *method = methods.getptr(p_method);
		if (method == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return (*method)(p_args, p_argcount);
	}
	void notification(int, bool) override {}
	Ref<Script> get_script() const override { return script; }
	ScriptLanguage *get_language() override { return language; }
};

// A native library's record for one class. Its implementations take the
// argument pointers and the result pointer exactly as the engine passes them.
class ScriptTestLibrary {
public:
	using Implementation = std::function<void(const void *const *, void *)>;

	ObjectZVExtension record;
	HashMap<StringName, Implementation> implementations;
	// Every look-up asked of the library, as name and signature hash.
	std::vector<std::pair<std::string, uint32_t>> lookups;
	int hook_calls = 0;

	// With p_call_hook the implementations are reached through the class's
	// call hook; without it the looked-up value is called as a function,
	// which only works for a single implementation (the direct one below).
	explicit ScriptTestLibrary(bool p_call_hook = true) {
		record.class_userdata = this;
		if (p_call_hook) {
			record.get_virtual_call_data2 = &lookup_data;
			record.call_virtual_with_data = &call_with_data;
		} else {
			record.get_virtual2 = &lookup_function;
		}
	}

	// The object's virtuals now reach this library first after its script.
	void attach(Object *p_object) { p_object->_set_extension(&record, this); }
	static void detach(Object *p_object) { p_object->_set_extension(nullptr, nullptr); }

	// The implementation called directly (without the call hook): answers "direct".
	static void direct_name(ZVExtensionInstancePtr, const void *const *, void *r_ret) {
		*static_cast<String *>(r_ret) = "direct";
	}

private:
	static void *lookup_data(void *p_class_userdata, const void *p_name, uint32_t p_hash) {
		ScriptTestLibrary *library = static_cast<ScriptTestLibrary *>(p_class_userdata);
		const StringName &name = *static_cast<const StringName *>(p_name);
		library->lookups.emplace_back(String(name).utf8().get_data(), p_hash);
		return library->implementations.getptr(name);
	}
	static void call_with_data(ZVExtensionInstancePtr p_instance, const void *, void *p_data, const void *const *p_args,
							   void *r_ret) {
		static_cast<ScriptTestLibrary *>(p_instance)->hook_calls++;
		(*static_cast<Implementation *>(p_data))(p_args, r_ret);
	}
	static ZVExtensionClassCallVirtual lookup_function(void *p_class_userdata, const void *p_name, uint32_t p_hash) {
		ScriptTestLibrary *library = static_cast<ScriptTestLibrary *>(p_class_userdata);
		const StringName &name = *static_cast<const StringName *>(p_name);
		library->lookups.emplace_back(String(name).utf8().get_data(), p_hash);
		return library->implementations.has(name) ? &direct_name : nullptr;
	}
};
