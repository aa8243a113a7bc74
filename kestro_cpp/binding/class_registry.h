#pragma once

// Registration of the library's script classes with the engine's class
// database, and the creation and release of their objects.

#include "kestro_cpp/binding/method_bind.h"

#include <initializer_list>

namespace kestro {

// A library object attached to the engine object that scripts hold.
class ExtensionObject {
	ZvObjectPtr owner = nullptr;
	const char *class_name = "";

public:
	virtual ~ExtensionObject() = default;
	ZvObjectPtr get_owner() const { return owner; }
	const char *get_class_name() const { return class_name; }
	void attach(ZvObjectPtr p_owner, const char *p_class_name) {
		owner = p_owner;
		class_name = p_class_name;
	}
};

struct ClassSpec {
	const char *name;
	const char *base;
	ExtensionObject *(*make)();
	void (*bind_members)();
};

void register_class(const ClassSpec &p_spec);
void unregister_class(const char *p_name);

void add_method(const char *p_class, const MethodDescription &p_method);
void add_signal(const char *p_class, const char *p_signal,
				std::initializer_list<std::pair<const char *, uint32_t>> p_arguments);
void add_property(const char *p_class, const char *p_name, uint32_t p_type, const char *p_setter, const char *p_getter);

} // namespace kestro
