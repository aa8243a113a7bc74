// The command table of the command-line debugger's break loop.

#include "core/debugger/local_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

namespace local_debugger_commands_local {

bool is_command(const String &p_line, const char *p_short, const char *p_long) {
	return p_line == p_short || p_line == p_long;
}

bool starts_command(const String &p_line, const char *p_short, const char *p_long) {
	return p_line.begins_with(p_short) || p_line.begins_with(p_long);
}

// The p_index-th word of the line split at every single space, or empty.
String word(const String &p_line, int p_index) {
	const Vector<String> words = p_line.split(" ");
	return p_index < words.size() ? words[p_index] : String();
}

const char *const HELP_LINES[] = {
		"Built-In Debugger command list:\n",
		"\tc,continue\t\t Continue execution.",
		"\tbt,backtrace\t\t Show stack trace (frames).",
		"\tfr,frame <frame>:\t Change current frame.",
		"\tlv,locals\t\t Show local variables for current frame.",
		"\tmv,members\t\t Show member variables for \"this\" in frame.",
		"\tgv,globals\t\t Show global variables.",
		"\tp,print <expr>\t\t Execute and print variable in expression.",
		"\ts,step\t\t\t Step to next line.",
		"\tn,next\t\t\t Next line.",
		"\tfin,finish\t\t Step out of current frame.",
		"\tbr,break [source:line]\t List all breakpoints or place a breakpoint.",
		"\tdelete [source:line]:\t Delete one/all breakpoints.",
		"\tset [key=value]:\t List all options, or set one.",
		"\tq,quit\t\t\t Quit application.",
};

} // namespace local_debugger_commands_local

bool LocalDebugger::_run_command(const String &p_line, bool p_at_end, int &r_frame, int p_total_frames,
								 ScriptLanguage *p_lang) {
	using namespace local_debugger_commands_local;
	ScriptDebugger *script_debugger = get_script_debugger();
	if (p_line.is_empty() && !p_at_end) {
		_print_break(r_frame, p_lang);
	} else if (is_command(p_line, "c", "continue")) {
		return false;
	} else if (is_command(p_line, "bt", "breakpoint")) {
		for (int i = 0; i < p_total_frames; i++) {
			_print_frame(i, i == r_frame, p_lang);
		}
	} else if (starts_command(p_line, "fr", "frame")) {
		_frame_command(p_line, r_frame, p_total_frames, p_lang);
	} else if (p_line.begins_with("set")) {
		_set_command(p_line);
	} else if (is_command(p_line, "lv", "locals") || is_command(p_line, "gv", "globals") ||
			   is_command(p_line, "mv", "members")) {
		List<String> names;
		List<Variant> values;
		if (is_command(p_line, "lv", "locals")) {
			p_lang->debug_get_stack_level_locals(r_frame, &names, &values, -1, -1);
		} else if (is_command(p_line, "gv", "globals")) {
			p_lang->debug_get_globals(&names, &values, -1, -1);
		} else {
			p_lang->debug_get_stack_level_members(r_frame, &names, &values, -1, -1);
		}
		_print_variables(names, values);
	} else if (starts_command(p_line, "p", "print")) {
		const int space = p_line.find_char(' ');
		if (space == -1) {
			print_line("Usage: print <expression>");
		} else {
			print_line(p_lang->debug_parse_stack_level_expression(r_frame, p_line.substr(space + 1), -1, -1));
		}
	} else if (is_command(p_line, "s", "step") || is_command(p_line, "n", "next") || is_command(p_line, "o", "out")) {
		script_debugger->set_depth(is_command(p_line, "s", "step") ? -1 : is_command(p_line, "n", "next") ? 0 : 1);
		script_debugger->set_lines_left(1);
		return false;
	} else if (is_command(p_line, "fin", "finish")) {
		return _finish_command(p_lang);
	} else if (starts_command(p_line, "br", "break")) {
		if (p_line.find_char(' ') == -1) {
			_print_breakpoints();
		} else {
			_breakpoint_command(p_line, false);
		}
	} else if (is_command(p_line, "q", "quit") || (p_line.is_empty() && p_at_end)) {
		_quit();
		return false;
	} else if (p_line.begins_with("delete")) {
		if (p_line.find_char(' ') == -1) {
			script_debugger->clear_breakpoints();
		} else {
			_breakpoint_command(p_line, true);
		}
	} else if (is_command(p_line, "h", "help")) {
		_print_help();
	} else {
		print_line("Error: Invalid command, enter \"help\" for assistance.");
	}
	return true;
}

bool LocalDebugger::_frame_command(const String &p_line, int &r_frame, int p_total_frames, ScriptLanguage *p_lang) {
	if (p_line.find_char(' ') == -1) {
		_print_frame(r_frame, true, p_lang);
		return true;
	}
	const int64_t frame = local_debugger_commands_local::word(p_line, 1).to_int();
	if (frame < 0 || frame >= p_total_frames) {
		print_line("Error: Invalid frame.");
		return true;
	}
	r_frame = int(frame);
	_print_frame(r_frame, true, p_lang);
	return true;
}

void LocalDebugger::_set_command(const String &p_line) {
	if (p_line.find_char(' ') == -1) {
		for (const KeyValue<String, String> &option : options) {
			print_line("\t" + option.key + "=" + option.value);
		}
		return;
	}
	const String key_value = local_debugger_commands_local::word(p_line, 1);
	const int equals = key_value.find_char('=');
	if (equals == -1) {
		print_line("Error: Invalid set format. Use: set key=value");
		return;
	}
	const String key = key_value.left(equals);
	String *value = options.getptr(key);
	if (value == nullptr) {
		print_line("Error: Unknown option " + key);
		return;
	}
	*value = key_value.substr(equals + 1).replace("\\t", "\t");
}

void LocalDebugger::_print_variables(const List<String> &p_names, const List<Variant> &p_values) {
	const String prefix = options["variable_prefix"];
	const List<Variant>::Element *value = p_values.front();
	for (const String &name : p_names) {
		if (value == nullptr) {
			break;
		}
		const String text = value->get().stringify();
		if (prefix.is_empty()) {
			print_line(name + ": " + text);
		} else {
			print_line(name + ":");
			for (const String &piece : text.split("\n")) {
				print_line(prefix + piece);
			}
		}
		value = value->next();
	}
}

bool LocalDebugger::_finish_command(ScriptLanguage *p_lang) {
	const String current = p_lang->debug_get_stack_level_function(0);
	for (int i = 0; i < p_lang->debug_get_stack_level_count(); i++) {
		target_function = p_lang->debug_get_stack_level_function(i);
		if (target_function != current) {
			get_script_debugger()->set_depth(0);
			get_script_debugger()->set_lines_left(1);
			return false;
		}
	}
	print_line("Error: Reached last frame.");
	target_function = String();
	return true;
}

Pair<String, int> LocalDebugger::_to_breakpoint(const String &p_line) {
	const String argument = local_debugger_commands_local::word(p_line, 1);
	const int colon = argument.rfind_char(':');
	if (colon == -1) {
		print_line("Error: Invalid breakpoint format. Expected [source:line]");
		return Pair<String, int>();
	}
	Pair<String, int> breakpoint;
	breakpoint.first = argument.left(colon).strip_edges();
	breakpoint.second = int(argument.substr(colon).strip_edges().to_int());
	return breakpoint;
}

void LocalDebugger::_breakpoint_command(const String &p_line, bool p_remove) {
	const Pair<String, int> breakpoint = _to_breakpoint(p_line);
	if (breakpoint.first.is_empty()) {
		return;
	}
	const String where = breakpoint.first + ":" + itos(breakpoint.second);
	if (p_remove) {
		get_script_debugger()->remove_breakpoint(breakpoint.second, breakpoint.first);
		print_line("Removed breakpoint at " + where);
	} else {
		get_script_debugger()->insert_breakpoint(breakpoint.second, breakpoint.first);
		print_line("Added breakpoint at " + where);
	}
}

void LocalDebugger::_print_breakpoints() {
	const auto breakpoints = get_script_debugger()->get_breakpoints();
	if (breakpoints.is_empty()) {
		print_line("No Breakpoints.");
		return;
	}
	print_line("Breakpoint(s): " + itos(breakpoints.size()));
	for (const auto &entry : breakpoints) {
		print_line("\t" + String(*entry.value.begin()) + ":" + itos(entry.key));
	}
}

void LocalDebugger::_quit() {
	ScriptDebugger *script_debugger = get_script_debugger();
	script_debugger->clear_breakpoints();
	script_debugger->set_depth(-1);
	script_debugger->set_lines_left(-1);
	MainLoop *main_loop = OS::get_singleton()->get_main_loop();
	if (main_loop && main_loop->get_class() == "SceneTree") {
		main_loop->call("quit");
	}
}

void LocalDebugger::_print_help() {
	for (const char *line : local_debugger_commands_local::HELP_LINES) {
		print_line(line);
	}
}
