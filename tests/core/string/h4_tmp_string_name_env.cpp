// TEMPORARY (helper h4, local runs only): to be removed once the test main sets up StringName.
#include "core/string/string_name.h"

#include <gtest/gtest.h>

namespace {
class H4TmpEnv : public testing::Environment {
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};
[[maybe_unused]] testing::Environment *const h4_tmp_env = testing::AddGlobalTestEnvironment(new H4TmpEnv);
} // namespace
