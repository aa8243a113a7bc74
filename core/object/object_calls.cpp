#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/core_interned_names.h"
#include "core/object/message_queue.h"
#include "core/object/method_bind.h"
#include "core/object/script_instance.h"
#include "core/string/translation_server.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/typed_array.h"

namespace object_calls_local {

const StringName &free_name() {
	return CoreInternedNames::get_singleton()->free;
}

// Scripts name the method first: a String or StringName, else the call is refused.
bool method_name_of(const Variant **p_args, int p_argcount, StringName &r_method, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
		return false;
	}
	const Variant::Type type = p_args[0]->get_type();
	if (type != Variant::STRING_NAME && type != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		return false;
	}
	r_method = *p_args[0];
	return true;
}

// Whether the script handled the name: it ran the method or refused the
// arguments. An unknown method or a null instance falls through to the class,
// and so, for a constant call, does a method the script cannot run as constant.
bool script_answered(const Callable::CallError &p_error, bool p_const) {
	switch (p_error.error) {
		case Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND:
		case Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL:
			return false;
		case Callable::CallError::CALL_ERROR_METHOD_NOT_CONST:
			return !p_const;
		default:
			return true;
	}
}

// The argument count of a static method of the script or, failing that, of its
// base scripts in turn. The script itself is used without taking a reference:
// it may be the object asking, with no reference held yet.
int static_argument_count(const Script *p_script, const StringName &p_method, bool &r_valid) {
	r_valid = false;
	if (p_script == nullptr) {
		return 0;
	}
	int count = p_script->get_script_method_argument_count(p_method, &r_valid);
	for (Ref<Script> base = p_script->get_base_script(); !r_valid && base.is_valid(); base = base->get_base_script()) {
		count = base->get_script_method_argument_count(p_method, &r_valid);
	}
	return count;
}

} // namespace object_calls_local

Variant Object::callp(const StringName &p_method, const Variant **p_args, int p_argcount,
					  Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == object_calls_local::free_name()) {
		// Deleting a counted object behind its references would leave them dangling.
		if (is_ref_counted()) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			ERR_FAIL_V_MSG(Variant(), "Can't free a RefCounted object.");
		}
		memdelete(this);
		return Variant();
	}
	Variant result;
	if (script_instance) {
		result = script_instance->callp(p_method, p_args, p_argcount, r_error);
		if (object_calls_local::script_answered(r_error, false)) {
			return result;
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method) {
		return method->call(this, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return result;
}

Variant Object::call_const(const StringName &p_method, const Variant **p_args, int p_argcount,
						   Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == object_calls_local::free_name()) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		return Variant();
	}
	if (script_instance) {
		const Variant result = script_instance->call_const(p_method, p_args, p_argcount, r_error);
		if (object_calls_local::script_answered(r_error, true)) {
			return result;
		}
		r_error.error = Callable::CallError::CALL_OK;
	}
	MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return Variant();
	}
	if (!method->is_const()) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		return Variant();
	}
	return method->call(this, p_args, p_argcount, r_error);
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int count = p_args.size();
	LocalVector<const Variant *> argptrs;
	argptrs.resize(uint32_t(count));
	for (int i = 0; i < count; i++) {
		argptrs[i] = &p_args[i];
	}
	Callable::CallError error;
	const Variant result = callp(p_method, argptrs.ptr(), count, error);
	if (error.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_V_MSG(Variant(), vformat("Error calling method from 'callv': %s.",
										  Variant::get_call_error_text(this, p_method, argptrs.ptr(), count, error)));
	}
	return result;
}

Variant Object::_call_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	StringName method;
	if (!object_calls_local::method_name_of(p_args, p_argcount, method, r_error)) {
		return Variant();
	}
	return callp(method, p_argcount > 1 ? p_args + 1 : nullptr, p_argcount - 1, r_error);
}

Variant Object::_call_deferred_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	StringName method;
	if (!object_calls_local::method_name_of(p_args, p_argcount, method, r_error)) {
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	ERR_FAIL_NULL_V(MessageQueue::get_singleton(), Variant());
	MessageQueue::get_singleton()->push_call(get_instance_id(), method, p_argcount > 1 ? p_args + 1 : nullptr,
											 p_argcount - 1, true);
	return Variant();
}

void Object::set_deferred(const StringName &p_property, const Variant &p_value) {
	ERR_FAIL_NULL(MessageQueue::get_singleton());
	MessageQueue::get_singleton()->push_set(get_instance_id(), p_property, p_value);
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == object_calls_local::free_name()) {
		return true;
	}
	if (script_instance && script_instance->has_method(p_method)) {
		return true;
	}
	if (ClassDB::has_method(get_class_name(), p_method)) {
		return true;
	}
	const Script *self = Object::cast_to<Script>(this);
	return self && self->has_static_method(p_method);
}

int Object::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	if (p_method == object_calls_local::free_name()) {
		if (r_is_valid) {
			*r_is_valid = true;
		}
		return 0;
	}
	bool valid = false;
	int count = script_instance ? script_instance->get_method_argument_count(p_method, &valid) : 0;
	if (!valid) {
		count = ClassDB::get_method_argument_count(get_class_name(), p_method, &valid);
	}
	if (!valid) {
		count = object_calls_local::static_argument_count(Object::cast_to<Script>(this), p_method, valid);
	}
	if (r_is_valid) {
		*r_is_valid = valid;
	}
	return valid ? count : 0;
}

int Object::_get_method_argument_count_bind(const StringName &p_name) const {
	return get_method_argument_count(p_name);
}

void Object::get_method_list(List<MethodInfo> *p_list) const {
	ClassDB::get_method_list(get_class_name(), p_list);
	if (script_instance) {
		script_instance->get_method_list(p_list);
	}
}

TypedArray<Dictionary> Object::_get_method_list_bind() const {
	List<MethodInfo> methods;
	get_method_list(&methods);
	TypedArray<Dictionary> result;
	for (const MethodInfo &method : methods) {
		result.push_back(method.to_dict());
	}
	return result;
}

void Object::set_script(const Variant &p_script) {
	if (get_script().hash_compare(p_script)) {
		return;
	}
	bool freed = false;
	const Object *object = p_script.get_validated_object_with_freed_flag(freed);
	// Held for the whole change, so that a script only this call refers to survives it.
	const Ref<Script> candidate(const_cast<Script *>(Object::cast_to<Script>(object)));
	if (p_script.get_type() == Variant::OBJECT && (object || freed)) {
		ERR_FAIL_COND_MSG(candidate.is_null(),
						  "Cannot set object script. Parameter should be null or a reference to a valid script.");
		ERR_FAIL_COND_MSG(
				candidate->is_abstract(),
				vformat("Cannot set object script. Script '%s' should not be abstract.", candidate->get_path()));
	}
	set_script_instance(nullptr);
	if (candidate.is_valid() && candidate->can_instantiate()) {
		set_script_instance(candidate->instance_create(this));
	}
	notify_property_list_changed();
	emit_signal(CoreInternedNames::get_singleton()->script_changed);
}

Variant Object::get_script() const {
	if (script_instance == nullptr) {
		return Variant();
	}
	const Ref<Script> attached = script_instance->get_script();
	return Variant(static_cast<const Object *>(attached.ptr()));
}

void Object::set_script_instance(ScriptInstance *p_instance) {
	if (script_instance == p_instance) {
		return;
	}
	if (script_instance) {
		memdelete(script_instance);
	}
	script_instance = p_instance;
}

String Object::tr(const StringName &p_message, const StringName &p_context) const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!translate_messages || !server) {
		return p_message;
	}
	return server->get_or_add_domain(get_translation_domain())->translate(p_message, p_context);
}

String Object::tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n,
					const StringName &p_context) const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!translate_messages || !server) {
		return p_n == 1 ? String(p_message) : String(p_message_plural);
	}
	return server->get_or_add_domain(get_translation_domain())
			->translate_plural(p_message, p_message_plural, p_n, p_context);
}

String Object::find_translation_domain() const {
	TranslationServer *server = TranslationServer::get_singleton();
	if (!server) {
		return String();
	}
	const StringName name = get_translation_domain();
	if (!name.is_empty() && !server->has_domain(name)) {
		return server->get_locale();
	}
	const String locale_override = server->get_or_add_domain(name)->get_locale_override();
	return locale_override.is_empty() ? server->get_locale() : locale_override;
}
