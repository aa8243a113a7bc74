#pragma once

// The start-up steps that hand the core's services to the engine: the core
// singletons under their script names and the project's translations.

class String;

// Registers the translation server, the time and the resolver (when the
// platform installed one) with the engine.
void main_add_core_singletons();
// Applies the locale settings, the locale asked for on the command line (when
// not empty) and loads the project's translations into the main domain.
void main_setup_translations(const String &p_locale);
