#pragma once

// ScriptServer: the registry of script languages. No language is registered in
// this build yet, so it captures no backtraces; the error printer asks it all
// the same, and the loggers print whatever it returns.

#include "core/object/script_backtrace.h"

class ScriptServer {
public:
	// One backtrace per registered language, in registration order.
	static Vector<Ref<ScriptBacktrace>> capture_script_backtraces(bool p_include_variables);
};
