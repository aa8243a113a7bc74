#pragma once

// Start-up steps for the core's services: the resource UID cache, the input
// switches and the project's translations.

class DisplayServer;
class Input;
class String;

// Makes the UID registry keep its path-to-UID index, replaces its table with
// the project's UID cache (when the project has one) and turns the "uid://"
// paths of the project's autoloads into the paths the cache gives them.
void main_load_uid_cache();
// Sets the input state's event flushing and pointer emulation from the
// project; touch is emulated from the mouse only where the display has no
// touchscreen.
void main_apply_input_settings(Input *p_input, const DisplayServer *p_display);
// Applies the locale settings, the locale asked for on the command line (when
// not empty) and loads the project's translations into the main domain.
void main_setup_translations(const String &p_locale);
