#include "core/register_core_types.h"

#include "core/variant/variant.h"

void register_core_types() {
	Variant::register_operator_table();
	Variant::register_constructors();
	Variant::register_builtin_methods();
}

void unregister_core_types() {
	Variant::unregister_builtin_methods();
}
