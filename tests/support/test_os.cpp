#include "tests/support/test_os.h"

#include "core/os/main_loop.h"
#include "core/os/memory.h"

#include <chrono>
#include <thread>

namespace {

uint64_t steady_usec() {
	const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
	return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

} // namespace

bool TestOS::has_platform_feature(const String &p_feature) const {
	for (const String &feature : platform_features) {
		if (feature == p_feature) {
			return true;
		}
	}
	return false;
}

OS::DateTime TestOS::get_datetime(bool) const {
	if (datetime_pinned) {
		return pinned_datetime;
	}
	using namespace std::chrono;
	const sys_seconds now = floor<seconds>(system_clock::now());
	const sys_days today = floor<days>(now);
	const year_month_day date(today);
	const hh_mm_ss time(now - today);
	DateTime result;
	result.year = int(date.year());
	result.month = int(unsigned(date.month()));
	result.day = int(unsigned(date.day()));
	result.weekday = int(weekday(today).c_encoding());
	result.hour = int(time.hours().count());
	result.minute = int(time.minutes().count());
	result.second = int(time.seconds().count());
	return result;
}

void TestOS::delay_usec(uint32_t p_usec) const {
	std::this_thread::sleep_for(std::chrono::microseconds(p_usec));
}

void TestOS::delete_main_loop() {
	if (main_loop) {
		memdelete(main_loop);
	}
	main_loop = nullptr;
}

uint64_t TestOS::get_ticks_usec() const {
	return steady_usec() - start_usec;
}

TestOS::TestOS() : start_usec(steady_usec()) {}
