#pragma once

#include "core/object/script_backtrace.h"
#include "core/os/os.h"

#include <atomic>
#include <cstdint>

// The least concrete OS for tests: the base class's behaviour plus a host clock,
// sleeping, and a date and time that tests may pin. Every other platform service
// answers as unavailable or empty. User data lives under `data_dir`.
class TestOS : public OS {
	const uint64_t start_usec;
	MainLoop *main_loop = nullptr;

public:
	// The folder that get_user_data_dir_for joins its argument to.
	String data_dir = ".";
	// When set, get_datetime answers this instead of the host's UTC time.
	bool datetime_pinned = false;
	DateTime pinned_datetime;
	// Feature tags the platform claims for itself.
	Vector<String> platform_features;

	void initialize() override {}
	void initialize_extra() override {}
	void set_main_loop(MainLoop *p_main_loop) override { main_loop = p_main_loop; }
	void delete_main_loop() override;
	MainLoop *get_main_loop() const override { return main_loop; }
	bool has_platform_feature(const String &p_feature) const override;
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }
	String read_string_from_stdin(int64_t) override { return String(); }
	Vector<uint8_t> read_buffer_from_stdin(int64_t) override { return Vector<uint8_t>(); }
	Error get_entropy(uint8_t *, int) override { return ERR_UNAVAILABLE; }
	Error execute(const String &, const List<String> &, String *, int *, bool, Mutex *, bool) override {
		return ERR_UNAVAILABLE;
	}
	Error create_process(const String &, const List<String> &, ProcessID *, bool) override { return ERR_UNAVAILABLE; }
	Error kill(const ProcessID &) override { return ERR_UNAVAILABLE; }
	bool is_process_running(const ProcessID &) const override { return false; }
	int get_process_exit_code(const ProcessID &) const override { return -1; }
	bool has_environment(const String &) const override { return false; }
	String get_environment(const String &) const override { return String(); }
	void set_environment(const String &, const String &) const override {}
	void unset_environment(const String &) const override {}
	String get_name() const override { return "TestOS"; }
	String get_distribution_name() const override { return "TestOS"; }
	String get_version() const override { return "1.0"; }
	DateTime get_datetime(bool p_utc = false) const override;
	TimeZoneInfo get_time_zone_info() const override { return TimeZoneInfo{0, "UTC"}; }
	void delay_usec(uint32_t p_usec) const override;
	uint64_t get_ticks_usec() const override;
	String get_data_dir() const override { return data_dir; }
	String get_user_data_dir_for(const String &p_user_dir) const override { return data_dir.path_join(p_user_dir); }

	TestOS();
};
