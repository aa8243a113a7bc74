#pragma once

// The texts that identify the runtime on its console: the full version string,
// the one-line banner and the help text listing the options of this build.

#include "core/string/ustring.h"

// The version, then "." and the first nine characters of the build revision
// when the build has one.
String full_version_string();
// "Y-M-D h:m:s" of a Unix timestamp (UTC).
String build_date_string(int64_t p_unix_time);
// The banner; the rich form carries ANSI colours.
String version_banner(bool p_rich);
// The left column of one help row, padded to 32 characters, brackets coloured.
String format_option_cell(const String &p_option);
// The whole help text for the program at p_binary.
String help_text(const String &p_binary);

// Prints the banner through the engine's header printing (nothing while headers are off).
void print_version_banner(bool p_rich);
// Prints the help text through the OS's standard output.
void print_help_text(const char *p_binary);
