// The order in which the interface functions join the registry: the core
// families first, then the class-registration functions.

#include "core/extension/zvextension.h"

void zvextension_register_core_service_functions();
void zvextension_register_variant_functions();
void zvextension_register_string_functions();
void zvextension_register_container_functions();
void zvextension_register_object_functions();
void zvextension_register_callable_functions();
void zvextension_register_classdb_functions();
// Placeholder script instances.
void zvextension_register_script_functions();
// Buffers of engine objects, the worker pool, images and the editor.
void zvextension_register_service_functions();

void register_core_interface_functions() {
	zvextension_register_core_service_functions();
	zvextension_register_variant_functions();
	zvextension_register_string_functions();
	zvextension_register_container_functions();
	zvextension_register_object_functions();
	zvextension_register_callable_functions();
	zvextension_register_classdb_functions();
	zvextension_register_script_functions();
	zvextension_register_service_functions();
}

void ZVExtension::register_interface_functions() {
	register_core_interface_functions();
	zvextension_register_class_functions();
}
