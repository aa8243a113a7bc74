#include "core/object/script_language.h"

Vector<Ref<ScriptBacktrace>> ScriptServer::capture_script_backtraces(bool p_include_variables) {
	(void)p_include_variables;
	return Vector<Ref<ScriptBacktrace>>();
}
