#include "kestro_cpp/binding/class_registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro {

namespace class_registry_local {

struct ClassEntry {
	ClassSpec spec;
	ZvName *name;
};

std::vector<ClassEntry> &classes() {
	static std::vector<ClassEntry> entries;
	return entries;
}

ZvObjectPtr create_instance(void *p_class_userdata, ZvBool) {
	const ClassEntry &entry = classes()[size_t(reinterpret_cast<uintptr_t>(p_class_userdata))];
	const ZvName base(entry.spec.base);
	ZvObjectPtr object = zv.classdb_construct_object2(base.ptr());
	if (object == nullptr) {
		return nullptr;
	}
	ExtensionObject *instance = entry.spec.make();
	instance->attach(object, entry.spec.name);
	zv.object_set_instance(object, entry.name->ptr(), instance);
	return object;
}

void free_instance(void *, ZvClassInstancePtr p_instance) {
	delete static_cast<ExtensionObject *>(p_instance);
}

ZvBool answer_not_handled_set(ZvClassInstancePtr, ZvConstStringNamePtr, ZvConstVariantPtr) {
	return 0;
}
ZvBool answer_not_handled_get(ZvClassInstancePtr, ZvConstStringNamePtr, ZvVariantPtr) {
	return 0;
}
const ZvPropertyInfo *empty_property_list(ZvClassInstancePtr, uint32_t *r_count) {
	*r_count = 0;
	return nullptr;
}
void free_property_list(ZvClassInstancePtr, const ZvPropertyInfo *, uint32_t) {}
ZvBool cannot_revert(ZvClassInstancePtr, ZvConstStringNamePtr) {
	return 0;
}
ZvBool no_revert_value(ZvClassInstancePtr, ZvConstStringNamePtr, ZvVariantPtr) {
	return 0;
}
ZvBool keep_property(ZvClassInstancePtr, ZvPropertyInfo *) {
	return 1;
}
void ignore_notification(ZvClassInstancePtr, int32_t, ZvBool) {}
void *no_virtual(void *, ZvConstStringNamePtr, uint32_t) {
	return nullptr;
}

// "<Class#id>", the class being the one the object was created as.
void instance_to_string(ZvClassInstancePtr p_instance, ZvBool *r_is_valid, ZvStringPtr r_out) {
	const ExtensionObject *instance = static_cast<ExtensionObject *>(p_instance);
	std::string text = "<";
	text += instance->get_class_name();
	text += "#" + std::to_string(zv.object_get_instance_id(instance->get_owner())) + ">";
	zv.string_new_with_utf8_chars_and_len(r_out, text.data(), int64_t(text.size()));
	*r_is_valid = 1;
}

ZvPropertyInfo property(uint32_t p_type, const ZvName &p_name, const ZvName &p_class, uint32_t p_hint,
						const ZvStr &p_hint_string) {
	return {p_type, const_cast<ZvStringNamePtr>(p_name.ptr()),	  const_cast<ZvStringNamePtr>(p_class.ptr()),
			p_hint, const_cast<ZvStringPtr>(p_hint_string.ptr()), ZV_PROPERTY_USAGE_DEFAULT};
}

} // namespace class_registry_local

void register_class(const ClassSpec &p_spec) {
	using namespace class_registry_local;
	classes().push_back({p_spec, new ZvName(p_spec.name)});
	ZvClassRecord4 record = {};
	record.is_exposed = 1;
	record.is_runtime = 1;
	record.set_func = &answer_not_handled_set;
	record.get_func = &answer_not_handled_get;
	record.get_property_list_func = &empty_property_list;
	record.free_property_list_func = &free_property_list;
	record.property_can_revert_func = &cannot_revert;
	record.property_get_revert_func = &no_revert_value;
	record.validate_property_func = &keep_property;
	record.notification_func = &ignore_notification;
	record.to_string_func = &instance_to_string;
	record.create_instance_func = &create_instance;
	record.free_instance_func = &free_instance;
	record.get_virtual_func = &no_virtual;
	record.class_userdata = reinterpret_cast<void *>(uintptr_t(classes().size() - 1));
	const ZvName base(p_spec.base);
	zv.classdb_register_extension_class5(zv.library, classes().back().name->ptr(), base.ptr(), &record);
	p_spec.bind_members();
}

void unregister_class(const char *p_name) {
	using namespace class_registry_local;
	const ZvName name(p_name);
	zv.classdb_unregister_extension_class(zv.library, name.ptr());
	std::erase_if(classes(), [p_name](const ClassEntry &p_entry) {
		if (std::string_view(p_entry.spec.name) != p_name) {
			return false;
		}
		delete p_entry.name;
		return true;
	});
}

void add_method(const char *p_class, const MethodDescription &p_method) {
	using namespace class_registry_local;
	const ZvName class_name(p_class);
	const ZvName method_name(p_method.name);
	const ZvName no_class("");
	const ZvStr no_hint("");
	std::vector<ZvName> arg_names;
	arg_names.reserve(p_method.arg_count);
	std::vector<ZvPropertyInfo> args;
	for (uint32_t i = 0; i < p_method.arg_count; i++) {
		arg_names.emplace_back(p_method.arg_names[i]);
		args.push_back(property(p_method.arg_types[i], arg_names.back(), no_class, ZV_PROPERTY_HINT_NONE, no_hint));
	}
	const ZvName result_class(p_method.result.class_name);
	const ZvStr result_hint(p_method.result.hint_string);
	const ZvName no_name("");
	ZvPropertyInfo result = property(p_method.result_type, no_name, result_class, p_method.result.hint, result_hint);
	ZvMethodRecord record = {};
	record.name = const_cast<ZvStringNamePtr>(method_name.ptr());
	record.call_func = p_method.call;
	record.ptrcall_func = p_method.ptrcall;
	record.method_flags = p_method.flags;
	record.has_return_value = p_method.has_result;
	record.return_value_info = p_method.has_result ? &result : nullptr;
	record.return_value_metadata = p_method.result_metadata;
	record.argument_count = p_method.arg_count;
	record.arguments_info = args.data();
	record.arguments_metadata = const_cast<uint32_t *>(p_method.arg_metadata);
	zv.classdb_register_extension_class_method(zv.library, class_name.ptr(), &record);
}

void add_signal(const char *p_class, const char *p_signal,
				std::initializer_list<std::pair<const char *, uint32_t>> p_arguments) {
	using namespace class_registry_local;
	const ZvName class_name(p_class);
	const ZvName signal(p_signal);
	const ZvName no_class("");
	const ZvStr no_hint("");
	std::vector<ZvName> names;
	names.reserve(p_arguments.size());
	std::vector<ZvPropertyInfo> args;
	for (const auto &[name, type] : p_arguments) {
		names.emplace_back(name);
		args.push_back(property(type, names.back(), no_class, ZV_PROPERTY_HINT_NONE, no_hint));
	}
	zv.classdb_register_extension_class_signal(zv.library, class_name.ptr(), signal.ptr(), args.data(),
											   ZvInt(args.size()));
}

void add_property(const char *p_class, const char *p_name, uint32_t p_type, const char *p_setter,
				  const char *p_getter) {
	using namespace class_registry_local;
	const ZvName class_name(p_class);
	const ZvName name(p_name);
	const ZvName no_class("");
	const ZvStr no_hint("");
	const ZvName setter(p_setter);
	const ZvName getter(p_getter);
	const ZvPropertyInfo info = property(p_type, name, no_class, ZV_PROPERTY_HINT_NONE, no_hint);
	zv.classdb_register_extension_class_property_indexed(zv.library, class_name.ptr(), &info, setter.ptr(),
														 getter.ptr(), -1);
}

} // namespace kestro
