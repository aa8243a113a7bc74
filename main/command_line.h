#pragma once

// The runtime's command line: turning the process arguments into the list the
// parser reads, and parsing that list into the start-up state. Every option is
// matched exactly, in a fixed order; a value option takes the next argument
// unchanged. Arguments after "--" or "++" are the user's. Failures print their
// message (standard output; refused options through the error printer) and
// stop the parse. Runs on the main thread during the first set-up phase; the
// parser touches the OS and Engine singletons for the options that set them.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

struct StartupState;
struct SetupChoices;

// Each UTF-8 argument as a String, stripped of leading and trailing code points
// up to 32, with every "%20" replaced by one space.
List<String> command_line_prepare(int p_argc, char *p_argv[]);

// OK to go on; ERR_HELP after the help or version option; ERR_INVALID_PARAMETER
// after any failure, whose message has been printed.
Error command_line_parse(const List<String> &p_args, StartupState &r_state, SetupChoices &r_choices);

// "'a', 'b' and 'c'.\n": the form of every "Valid options are" list.
String command_line_option_list(const Vector<String> &p_options);
