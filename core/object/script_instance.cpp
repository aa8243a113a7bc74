#include "core/object/script_instance.h"

namespace script_instance_local {

PlainMutex live_mutex;
HashSet<const void *> live_instances;

} // namespace script_instance_local

ScriptInstance::ScriptInstance() {
	MutexLock lock(script_instance_local::live_mutex);
	script_instance_local::live_instances.insert(this);
}

ScriptInstance::~ScriptInstance() {
	MutexLock lock(script_instance_local::live_mutex);
	script_instance_local::live_instances.erase(this);
}

bool ScriptInstance::is_live(const void *p_address) {
	MutexLock lock(script_instance_local::live_mutex);
	return script_instance_local::live_instances.has(p_address);
}

void ScriptInstance::get_property_state(List<Pair<StringName, Variant>> &r_state) {
	List<PropertyInfo> list;
	get_property_list(&list);
	for (const PropertyInfo &info : list) {
		Variant value;
		if ((info.usage & PROPERTY_USAGE_STORAGE) && get(info.name, value)) {
			r_state.push_back(Pair<StringName, Variant>(info.name, value));
		}
	}
}

int ScriptInstance::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	for (Ref<Script> script = get_script(); script.is_valid(); script = script->get_base_script()) {
		bool valid = false;
		const int count = script->get_script_method_argument_count(p_method, &valid);
		if (valid) {
			if (r_is_valid) {
				*r_is_valid = true;
			}
			return count;
		}
	}
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Variant ScriptInstance::call_const(const StringName &p_method, const Variant **p_args, int p_argcount,
								   Callable::CallError &r_error) {
	return callp(p_method, p_args, p_argcount, r_error);
}

String ScriptInstance::to_string(bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	return String();
}

void ScriptInstance::property_set_fallback(const StringName &, const Variant &, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
}

Variant ScriptInstance::property_get_fallback(const StringName &, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}

Variant ScriptInstance::get_rpc_config() const {
	const Ref<Script> script = get_script();
	return script.is_valid() ? script->get_rpc_config() : Variant();
}
