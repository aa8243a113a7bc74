// Time's date conversions against the C library's timegm and gmtime_r on the
// same Unix times, one day apart across four centuries.

#include "benchmarks/bench_ratio.h"

#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/variant/dictionary.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace bench_time_local {

constexpr int SAMPLE_COUNT = 4096;

std::vector<int64_t> make_times() {
	std::vector<int64_t> times;
	for (int i = 0; i < SAMPLE_COUNT; i++) {
		times.push_back((int64_t(i) * 35 - 70000) * 86400 + 3723);
	}
	return times;
}

void to_dict_engine(benchmark::State &p_state, const std::vector<int64_t> *p_times) {
	Time *time = Time::get_singleton();
	for (auto _ : p_state) {
		for (const int64_t unix_time : *p_times) {
			benchmark::DoNotOptimize(time->get_datetime_dict_from_unix_time(unix_time));
		}
	}
}

void to_fields_libc(benchmark::State &p_state, const std::vector<int64_t> *p_times) {
	for (auto _ : p_state) {
		for (const int64_t unix_time : *p_times) {
			const time_t value = time_t(unix_time);
			struct tm fields;
			benchmark::DoNotOptimize(gmtime_r(&value, &fields));
		}
	}
}

void from_dict_engine(benchmark::State &p_state, const std::vector<int64_t> *p_times) {
	Time *time = Time::get_singleton();
	std::vector<Dictionary> dicts;
	for (const int64_t unix_time : *p_times) {
		dicts.push_back(time->get_datetime_dict_from_unix_time(unix_time));
	}
	for (auto _ : p_state) {
		for (const Dictionary &dict : dicts) {
			benchmark::DoNotOptimize(time->get_unix_time_from_datetime_dict(dict));
		}
	}
}

void from_fields_libc(benchmark::State &p_state, const std::vector<int64_t> *p_times) {
	std::vector<struct tm> fields(p_times->size());
	for (size_t i = 0; i < p_times->size(); i++) {
		const time_t value = time_t((*p_times)[i]);
		gmtime_r(&value, &fields[i]);
	}
	for (auto _ : p_state) {
		for (struct tm &entry : fields) {
			benchmark::DoNotOptimize(timegm(&entry));
		}
	}
}

void register_all() {
	bench::use_core_types();
	bench::fixtures.push_back(
			std::shared_ptr<void>(memnew(Time), [](void *p_time) { memdelete(static_cast<Time *>(p_time)); }));
	const std::vector<int64_t> &times = bench::keep(make_times());
	bench::add_benchmark({"unix_to_date", "engine", "4096"}, to_dict_engine, &times);
	bench::add_benchmark({"unix_to_date", "gmtime_r", "4096"}, to_fields_libc, &times);
	bench::add_benchmark({"date_to_unix", "engine", "4096"}, from_dict_engine, &times);
	bench::add_benchmark({"date_to_unix", "timegm", "4096"}, from_fields_libc, &times);
}

} // namespace bench_time_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_time_local::register_all);
}
