// Object's script-facing interface: what every class inherits by name. The
// order of the bindings is the order of Object's method list.

#include "core/object/method_bind_templates.h"

void Object::_bind_methods() {
	ClassDB::bind_method("get_class", &Object::get_class);
	ClassDB::bind_method("is_class", &Object::is_class);
	ClassDB::bind_method("set", &Object::_set_bind);
	ClassDB::bind_method("get", &Object::_get_bind);
	ClassDB::bind_method("set_indexed", &Object::_set_indexed_bind);
	ClassDB::bind_method("get_indexed", &Object::_get_indexed_bind);
	ClassDB::bind_method("get_property_list", &Object::_get_property_list_bind);
	ClassDB::bind_method("get_method_list", &Object::_get_method_list_bind);
	ClassDB::bind_method("property_can_revert", &Object::property_can_revert);
	ClassDB::bind_method("property_get_revert", &Object::property_get_revert);
	ClassDB::bind_method("notification", &Object::_notification_bind, false);
	ClassDB::bind_method("to_string", &Object::to_string);
	ClassDB::bind_method("get_instance_id", &Object::get_instance_id);
	ClassDB::bind_method("set_script", &Object::set_script);
	ClassDB::bind_method("get_script", &Object::get_script);
	ClassDB::bind_method("set_meta", &Object::set_meta);
	ClassDB::bind_method("remove_meta", &Object::remove_meta);
	ClassDB::bind_method("get_meta", &Object::get_meta, Variant());
	ClassDB::bind_method("has_meta", &Object::has_meta);
	ClassDB::bind_method("get_meta_list", &Object::_get_meta_list_bind);
	ClassDB::bind_method("add_user_signal", &Object::_add_user_signal, Array());
	ClassDB::bind_method("has_user_signal", &Object::has_user_signal);
	ClassDB::bind_method("remove_user_signal", &Object::_remove_user_signal);

	const PropertyInfo signal_argument(Variant::STRING_NAME, "signal");
	ClassDB::bind_vararg_method("emit_signal", &Object::_emit_signal, MethodInfo("emit_signal", signal_argument));
	const PropertyInfo method_argument(Variant::STRING_NAME, "method");
	ClassDB::bind_vararg_method("call", &Object::_call_bind, MethodInfo("call", method_argument));
	ClassDB::bind_vararg_method("call_deferred", &Object::_call_deferred_bind,
								MethodInfo("call_deferred", method_argument), false);

	ClassDB::bind_method("set_deferred", &Object::set_deferred);
	ClassDB::bind_method("callv", &Object::callv);
	ClassDB::bind_method("has_method", &Object::has_method);
	ClassDB::bind_method("get_method_argument_count", &Object::_get_method_argument_count_bind);
	ClassDB::bind_method("has_signal", &Object::has_signal);
	ClassDB::bind_method("get_signal_list", &Object::_get_signal_list);
	ClassDB::bind_method("get_signal_connection_list", &Object::_get_signal_connection_list);
	ClassDB::bind_method("get_incoming_connections", &Object::_get_incoming_connections);
	ClassDB::bind_method("connect", &Object::_connect_bind, 0);
	ClassDB::bind_method("disconnect", &Object::disconnect);
	ClassDB::bind_method("is_connected", &Object::is_connected);
	ClassDB::bind_method("has_connections", &Object::has_connections);
	ClassDB::bind_method("set_block_signals", &Object::set_block_signals);
	ClassDB::bind_method("is_blocking_signals", &Object::is_blocking_signals);
	ClassDB::bind_method("notify_property_list_changed", &Object::notify_property_list_changed);
	ClassDB::bind_method("set_message_translation", &Object::set_message_translation);
	ClassDB::bind_method("can_translate_messages", &Object::can_translate_messages);
	ClassDB::bind_method("tr", &Object::tr, StringName());
	ClassDB::bind_method("tr_n", &Object::tr_n, StringName());
	ClassDB::bind_method("get_translation_domain", &Object::_get_translation_domain_bind);
	ClassDB::bind_method("set_translation_domain", &Object::_set_translation_domain_bind);
	ClassDB::bind_method("is_queued_for_deletion", &Object::is_queued_for_deletion);
	ClassDB::bind_method("cancel_free", &Object::cancel_free);

	const StringName object = get_class_static();
	ClassDB::add_virtual_method(object, MethodInfo("free"));
	ClassDB::add_signal(object, MethodInfo("script_changed"));
	ClassDB::add_signal(object, MethodInfo("property_list_changed"));

	ClassDB::add_virtual_method(object, MethodInfo("_init"));
	ClassDB::add_virtual_method(object, MethodInfo(PropertyInfo(Variant::STRING, String()), "_to_string"));
	MethodInfo notification("_notification", PropertyInfo(Variant::INT, "what"));
	notification.arguments_metadata.push_back(3);
	ClassDB::add_virtual_method(object, notification);
	ClassDB::add_virtual_method(object,
								MethodInfo(PropertyInfo(Variant::BOOL, String()), "_set",
										   PropertyInfo(Variant::STRING_NAME, "property"),
										   PropertyInfo(Variant::NIL, "value", PROPERTY_HINT_NONE, String(),
														PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT)));

	BIND_CONSTANT(NOTIFICATION_POSTINITIALIZE);
	BIND_CONSTANT(NOTIFICATION_PREDELETE);
	BIND_CONSTANT(NOTIFICATION_EXTENSION_RELOADED);
	BIND_BITFIELD_FLAG(CONNECT_DEFERRED);
	BIND_BITFIELD_FLAG(CONNECT_PERSIST);
	BIND_BITFIELD_FLAG(CONNECT_ONE_SHOT);
	BIND_BITFIELD_FLAG(CONNECT_REFERENCE_COUNTED);
	BIND_BITFIELD_FLAG(CONNECT_APPEND_SOURCE_OBJECT);
}

void Object::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("is_class", &Object::_is_class_by_text);
}
