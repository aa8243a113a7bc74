#include "core/debugger/local_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/sort_array.h"

namespace local_debugger_local {

constexpr int MAX_PROFILE_ENTRIES = 32768;
constexpr uint64_t PROFILE_PRINT_USEC = 1000000;
constexpr int64_t STDIN_BUFFER = 1024;

// The value as a whole percentage of the total; 0 when the total is 0.
int64_t percent(double p_value, double p_total) {
	if (p_total == 0.0) {
		return 0;
	}
	const double ratio = p_value * 100.0 / p_total;
	return ratio >= -9.2e18 && ratio <= 9.2e18 ? int64_t(ratio) : 0;
}

struct ProfilingInfoTotalGreater {
	bool operator()(const ScriptLanguage::ProfilingInfo &p_a, const ScriptLanguage::ProfilingInfo &p_b) const {
		return p_a.total_time > p_b.total_time;
	}
};

} // namespace local_debugger_local

class LocalDebugger::ScriptProfilePrinter {
	double frame_time = 0.0;
	uint64_t last_print_usec = 0;
	Vector<ScriptLanguage::ProfilingInfo> entries;

public:
	static void toggle(void *p_user, bool p_enable, const Array &p_opts);
	static void tick(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
					 double p_physics_frame_time);
	void print(bool p_accumulated);

	ScriptProfilePrinter() : last_print_usec(OS::get_singleton()->get_ticks_usec()) {}
};

void LocalDebugger::ScriptProfilePrinter::toggle(void *p_user, bool p_enable, const Array & /*p_opts*/) {
	ScriptProfilePrinter *printer = static_cast<ScriptProfilePrinter *>(p_user);
	if (p_enable) {
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			ScriptServer::get_language(i)->profiling_start();
		}
		print_line("BEGIN PROFILING");
		printer->entries.resize(local_debugger_local::MAX_PROFILE_ENTRIES);
	} else {
		printer->print(true);
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			ScriptServer::get_language(i)->profiling_stop();
		}
	}
}

void LocalDebugger::ScriptProfilePrinter::tick(void *p_user, double p_frame_time, double, double, double) {
	ScriptProfilePrinter *printer = static_cast<ScriptProfilePrinter *>(p_user);
	printer->frame_time = p_frame_time;
	printer->print(false);
}

void LocalDebugger::ScriptProfilePrinter::print(bool p_accumulated) {
	using namespace local_debugger_local;
	const OS *os = OS::get_singleton();
	if (!p_accumulated && os->get_ticks_usec() - last_print_usec < PROFILE_PRINT_USEC) {
		return;
	}
	last_print_usec = os->get_ticks_usec();
	int count = 0;
	for (int i = 0; i < ScriptServer::get_language_count() && count < entries.size(); i++) {
		ScriptLanguage *lang = ScriptServer::get_language(i);
		ScriptLanguage::ProfilingInfo *slot = entries.ptrw() + count;
		const int room = int(entries.size()) - count;
		const int written = p_accumulated ? lang->profiling_get_accumulated_data(slot, room)
										  : lang->profiling_get_frame_data(slot, room);
		count += CLAMP(written, 0, room);
	}
	SortArray<ScriptLanguage::ProfilingInfo, ProfilingInfoTotalGreater> sorter;
	sorter.sort(entries.ptrw(), count);
	uint64_t self_total = 0;
	for (int i = 0; i < count; i++) {
		self_total += entries[i].self_time;
	}
	const double script_time = double(self_total) / 1000000.0;
	const double total = p_accumulated ? script_time : frame_time;
	if (p_accumulated) {
		print_line("ACCUMULATED: total: " + String::num(total));
	} else {
		print_line("FRAME: total: " + String::num(total) + " script: " + String::num(script_time) + "/" +
				   itos(percent(script_time, total)) + " %");
	}
	for (int i = 0; i < count; i++) {
		const ScriptLanguage::ProfilingInfo &info = entries[i];
		const double total_secs = double(info.total_time) / 1000000.0;
		const double self_secs = double(info.self_time) / 1000000.0;
		print_line(itos(i) + ":" + String(info.signature));
		print_line("\ttotal: " + String::num(total_secs) + "/" + itos(percent(total_secs, total)) +
				   " % \tself: " + String::num(self_secs) + "/" + itos(percent(self_secs, total)) +
				   " % tcalls: " + String::num_uint64(info.call_count));
	}
}

LocalDebugger::LocalDebugger() {
	options.insert("variable_prefix", "");
	scripts_profiler = memnew(ScriptProfilePrinter);
	register_profiler("scripts",
					  Profiler(scripts_profiler, ScriptProfilePrinter::toggle, nullptr, ScriptProfilePrinter::tick));
}

LocalDebugger::~LocalDebugger() {
	unregister_profiler("scripts");
	memdelete(scripts_profiler);
}

void LocalDebugger::print_script_profile(bool p_accumulated) {
	scripts_profiler->print(p_accumulated);
}

void LocalDebugger::report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
								 const String &p_descr, bool p_editor_notify, ErrorType p_type) {
	err_print_error_strings(p_func.utf8().get_data(), p_file.utf8().get_data(), p_line, p_err, p_descr, p_editor_notify,
							p_type);
}

void LocalDebugger::_print_frame(int p_level, bool p_current, ScriptLanguage *p_lang) {
	print_line(String(p_current ? "*" : " ") + "Frame " + itos(p_level) + " - " +
			   p_lang->debug_get_stack_level_source(p_level) + ":" + itos(p_lang->debug_get_stack_level_line(p_level)) +
			   " in function '" + p_lang->debug_get_stack_level_function(p_level) + "'");
}

void LocalDebugger::_print_break(int p_frame, ScriptLanguage *p_lang) {
	print_line("\nDebugger Break, Reason: '" + p_lang->debug_get_error() + "'");
	_print_frame(p_frame, true, p_lang);
	print_line("Enter \"help\" for assistance.");
}

void LocalDebugger::debug(bool /*p_can_continue*/, bool p_is_error_breakpoint) {
	ScriptDebugger *script_debugger = get_script_debugger();
	if (script_debugger->is_ignoring_error_breaks() && p_is_error_breakpoint) {
		return;
	}
	ScriptLanguage *lang = script_debugger->get_break_language();
	ERR_FAIL_NULL(lang);
	if (!target_function.is_empty()) {
		if (lang->debug_get_stack_level_function(0) != target_function) {
			script_debugger->set_depth(0);
			script_debugger->set_lines_left(1);
			return;
		}
		target_function = String();
	}
	_print_break(0, lang);
	int current_frame = 0;
	const int total_frames = lang->debug_get_stack_level_count();
	OS *os = OS::get_singleton();
	while (true) {
		os->print("debug> ");
		const String raw = os->read_string_from_stdin(local_debugger_local::STDIN_BUFFER);
		if (!_run_command(raw.strip_edges(), raw.is_empty(), current_frame, total_frames, lang)) {
			return;
		}
	}
}
