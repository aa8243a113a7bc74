#pragma once

// Rewrites of a loaded module's import address table, and the two that keep
// the joystick input library away from devices that are not game controllers:
// asked for some other devices' product names, those devices can stall its
// enumeration, so they get a fixed name instead. Installed once, on the main
// thread, before other threads exist.

#include "platform/windows/windows_system.h"

namespace WindowsImportHooks {

// Points the module's import of p_function from p_imported_module (both names
// compared without letter case) at p_replacement, and answers the address it
// held; null, with nothing changed, when the module does not import it by name.
void *replace_import(HMODULE p_module, const char *p_imported_module, const char *p_function, void *p_replacement);
// Loads "dinput8.dll" and sends its look-ups of the product-name function, and
// its own import of it, through the filter.
void install();

} // namespace WindowsImportHooks
