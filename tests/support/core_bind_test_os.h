#pragma once

#include "core/core_bind_os.h"
#include "core/io/logger.h"
#include "tests/support/test_os.h"

#include <atomic>
#include <cstdint>
#include <vector>

// An engine OS for the script-facing OS tests: silent (its logger chain starts
// empty, so only the loggers a test adds see output), with answers a test sets
// and a record of the delays and feature questions it was asked.
class CoreBindTestOS : public TestOS {
public:
	String locale = "en";
	std::vector<uint32_t> delays;
	mutable std::atomic<int> platform_feature_questions{0};
	uint8_t entropy_byte = 0;

	bool has_platform_feature(const String &p_feature) const override {
		platform_feature_questions++;
		return TestOS::has_platform_feature(p_feature);
	}
	void delay_usec(uint32_t p_usec) const override { const_cast<CoreBindTestOS *>(this)->delays.push_back(p_usec); }
	String get_locale() const override { return locale; }
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override {
		for (int i = 0; i < p_bytes; i++) {
			r_buffer[i] = entropy_byte++;
		}
		return OK;
	}

	CoreBindTestOS() { set_logger(memnew(CompositeLogger(Vector<Logger *>()))); }
};

// The engine OS above and a script-facing OS object of its own for one test.
// The script-facing object goes first, as at engine shut-down, so the engine OS
// still owns the logger the object handed it.
struct CoreBindOSScope {
	CoreBindTestOS *engine_os = memnew(CoreBindTestOS);
	CoreBind::OS *os = memnew(CoreBind::OS);

	CoreBindOSScope() = default;
	~CoreBindOSScope() {
		memdelete(os);
		memdelete(engine_os);
	}
	CoreBindOSScope(const CoreBindOSScope &) = delete;
	CoreBindOSScope &operator=(const CoreBindOSScope &) = delete;
};
