#pragma once

// What the resource loader and saver tables share about formats a project writes
// as scripts: finding the script a format runs, instantiating a format from a
// script path, and walking the global script classes of a native base.

#include "core/object/ref_counted.h"
#include "core/string/ustring.h"

class Script;

namespace ResourceFormatScript {

// The script the object runs, or null.
Script *script_of(const Object *p_format);
// Loads the script at the path and instantiates its native base (which must
// inherit p_base_class) with the script attached into r_format; false after a
// report. p_kind names the format in the reports ("loader" or "saver").
bool instantiate(const String &p_script_path, const StringName &p_base_class, const char *p_kind, Object *&r_format);
// Calls p_add with the path of every global script class whose native base is p_base_class.
void for_each_global_class(const StringName &p_base_class, bool (*p_add)(const String &p_script_path));

} // namespace ResourceFormatScript
