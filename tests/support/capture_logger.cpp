#include "tests/support/capture_logger.h"

#include "core/object/script_backtrace.h"

#include "core/os/memory.h"

#include <cstdio>

void CaptureLogger::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	va_list measure;
	va_copy(measure, p_list);
	const int length = vsnprintf(nullptr, 0, p_format, measure);
	va_end(measure);
	std::string text(length > 0 ? size_t(length) : 0, '\0');
	vsnprintf(text.data(), text.size() + 1, p_format, p_list);
	std::lock_guard lock(mutex);
	lines.push_back({text, p_err});
}

void CaptureLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
							  const char *p_rationale, bool p_editor_notify, ErrorType p_type,
							  const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	{
		std::lock_guard lock(mutex);
		reports.push_back({p_function ? p_function : "", p_file ? p_file : "", p_line, p_code ? p_code : "",
						   p_rationale ? p_rationale : "", p_type});
	}
	Logger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type, p_script_backtraces);
}

std::vector<CaptureLogger::Line> CaptureLogger::get_lines() const {
	std::lock_guard lock(mutex);
	return lines;
}

std::vector<CaptureLogger::Report> CaptureLogger::get_reports() const {
	std::lock_guard lock(mutex);
	return reports;
}

std::vector<std::string> CaptureLogger::get_texts(bool p_error) const {
	std::vector<std::string> texts;
	for (const Line &line : get_lines()) {
		if (line.error == p_error) {
			texts.push_back(line.text);
		}
	}
	return texts;
}

CaptureOS::CaptureOS() : logger(memnew(CaptureLogger)) {
	Vector<Logger *> loggers;
	loggers.push_back(logger);
	set_logger(memnew(CompositeLogger(loggers)));
}
