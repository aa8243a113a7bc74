#include "core/error/error_macros.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

// Sets the core up once for the whole program, so no test depends on the
// order of static initialisation: names are interned only inside this window,
// the operator table is filled before any test applies an operator, and errors
// reach the registered handlers.
class CoreEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		Variant::register_operator_table();
		printing_ready = true;
	}
	void TearDown() override {
		printing_ready = false;
		StringName::cleanup();
	}
};

} // namespace

int main(int argc, char **argv) {
	testing::InitGoogleTest(&argc, argv);
	testing::AddGlobalTestEnvironment(new CoreEnvironment);
	return RUN_ALL_TESTS();
}
