#pragma once

// Shared pieces of the paired benchmarks.
//
// A case is registered as a family of benchmarks whose names differ only in one
// '/'-separated segment, the implementation: "engine" for ours and any other word
// for a reference, e.g. "HashMap<String>/hit/engine/1000" beside
// "HashMap<String>/hit/std/1000". After the display the command line chose (the
// console table by default), RatioReporter prints engine time / reference time for
// every pair it saw on standard output (from the real time per iteration, or the
// median when repetitions are asked for): below 1 the engine is faster.

#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

inline constexpr const char *ENGINE = "engine";

// Whether the program registered the core types through use_core_types.
inline bool core_types_in_use = false;

// Registers the core types for the run; run() unregisters them after the
// fixtures go, since the built-in constants and fixtures hold pooled values.
inline void use_core_types() {
	register_core_types();
	core_types_in_use = true;
}

// Everything the benchmarks read, built before the run. Programs clear it before
// tearing the engine down (StringName keys must not outlive the names' table).
inline std::vector<std::shared_ptr<void>> fixtures;

template <typename T>
const std::decay_t<T> &keep(T &&p_value) {
	const auto stored = std::make_shared<std::decay_t<T>>(std::forward<T>(p_value));
	fixtures.push_back(stored);
	return *stored;
}

// Registers one benchmark named by its parts joined with '/'.
template <typename Fn, typename... Args>
void add_benchmark(std::initializer_list<std::string_view> p_parts, Fn &&p_fn, Args &&...p_args) {
	std::string name;
	for (const std::string_view part : p_parts) {
		name += name.empty() ? "" : "/";
		name += part;
	}
	benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(p_fn), std::forward<Args>(p_args)...)
			->Unit(benchmark::kMicrosecond);
}

// Passes every report on to the display chosen by the command line, collects the
// time of every run, and prints the engine/reference ratios at the end.
class RatioReporter : public benchmark::BenchmarkReporter {
	// Owned by the benchmark library.
	benchmark::BenchmarkReporter *display = benchmark::CreateDefaultDisplayReporter();
	std::map<std::string, double> times;
	// Every name once, in the order of its first report.
	std::vector<std::string> names;

	static std::vector<std::string> split(const std::string &p_name) {
		std::vector<std::string> segments;
		size_t start = 0;
		while (true) {
			const size_t end = p_name.find('/', start);
			segments.push_back(p_name.substr(start, end == std::string::npos ? end : end - start));
			if (end == std::string::npos) {
				return segments;
			}
			start = end + 1;
		}
	}

	static std::string join_without(const std::vector<std::string> &p_segments, size_t p_skipped) {
		std::string joined;
		for (size_t i = 0; i < p_segments.size(); i++) {
			if (i != p_skipped) {
				joined += joined.empty() ? "" : "/";
				joined += p_segments[i];
			}
		}
		return joined;
	}

	// The pair label and one "engine/<reference> ratio" column per reference of
	// this engine run; empty when the name has no engine segment.
	std::string ratio_line(const std::string &p_engine_name) const {
		const std::vector<std::string> segments = split(p_engine_name);
		const auto engine = std::find(segments.begin(), segments.end(), ENGINE);
		if (engine == segments.end()) {
			return "";
		}
		const size_t position = size_t(engine - segments.begin());
		std::string line = join_without(segments, position);
		line.resize(std::max<size_t>(line.size() + 1, 36), ' ');
		for (const std::string &name : names) {
			const std::vector<std::string> other = split(name);
			if (name == p_engine_name || other.size() != segments.size() ||
				join_without(other, position) != join_without(segments, position) || times.at(name) <= 0) {
				continue;
			}
			char text[96];
			snprintf(text, sizeof(text), "  engine/%-4s %7.3g", other[position].c_str(),
					 times.at(p_engine_name) / times.at(name));
			line += text;
		}
		return line;
	}

public:
	bool ReportContext(const Context &p_context) override { return display->ReportContext(p_context); }

	void ReportRuns(const std::vector<Run> &p_runs) override {
		display->ReportRuns(p_runs);
		for (const Run &run : p_runs) {
			if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")) {
				const std::string name = run.run_name.str();
				if (!times.contains(name)) {
					names.push_back(name);
				}
				times[name] = run.GetAdjustedRealTime();
			}
		}
	}

	void Finalize() override {
		display->Finalize();
		print_line("Time ratios, engine / reference (below 1: the engine is faster):");
		for (const std::string &name : names) {
			const std::string line = ratio_line(name);
			if (!line.empty()) {
				print_line(String(line.c_str()));
			}
		}
	}
};

// The whole program around a set of paired benchmarks: names are interned only
// between setup and cleanup, and the fixtures go before the name table does.
inline int run(int argc, char **argv, void (*p_register_all)()) {
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	StringName::setup();
	p_register_all();
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	benchmark::ClearRegisteredBenchmarks();
	fixtures.clear();
	if (core_types_in_use) {
		unregister_core_types();
	}
	StringName::cleanup();
	return 0;
}

} // namespace bench
