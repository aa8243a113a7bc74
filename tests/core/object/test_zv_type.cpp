#include "core/object/zv_type.h"

#include "core/object/method_info.h"
#include "core/os/thread.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_zv_type_local {

// Three records, root <- shape <- circle, built outside the class database.
// Constants and signals bind on the main thread only.
class ZVTypeTest : public ::testing::Test {
protected:
	bool was_main_thread = Thread::is_main_thread();
	ZVType root{nullptr, "ZtRoot"};
	ZVType shape{&root, "ZtShape"};
	ZVType circle{&shape, "ZtCircle"};

	void SetUp() override {
		if (!was_main_thread) {
			Thread::make_main_thread();
		}
		root.initialize();
	}
	void TearDown() override {
		if (!was_main_thread) {
			Thread::release_main_thread();
		}
	}
};

std::vector<std::string> keys_of(const HashMap<StringName, int64_t> &p_map) {
	std::vector<std::string> keys;
	for (const KeyValue<StringName, int64_t> &entry : p_map) {
		keys.push_back(String(entry.key).utf8().get_data());
	}
	return keys;
}

TEST_F(ZVTypeTest, NamesAndHierarchy) {
	EXPECT_EQ(root.get_super_type_name(), StringName());
	EXPECT_EQ(circle.get_super_type_name(), StringName("ZtShape"));
	EXPECT_EQ(circle.get_name_hierarchy(),
			  (Vector<StringName>{StringName("ZtCircle"), StringName("ZtShape"), StringName("ZtRoot")}));
}

// A class takes its parent's constants, enumerations and signals when it
// initialises; from then on the parent is sealed.
TEST_F(ZVTypeTest, InitialisingSealsTheParent) {
	root.bind_integer_constant("", "LIMIT", 5);
	root.add_signal(MethodInfo("changed"));
	shape.initialize();
	EXPECT_EQ(root.get_init_state(), ZVType::InitState::SEALED);
	EXPECT_EQ(shape.get_init_state(), ZVType::InitState::MUTABLE);

	ErrorCapture capture;
	root.bind_integer_constant("", "LATE", 1);
	root.add_signal(MethodInfo("late"));
	shape.initialize();
	EXPECT_EQ(capture.get_errors().size(), 3u);
	EXPECT_EQ(keys_of(root.get_constant_map(false)), std::vector<std::string>{"LIMIT"});
	EXPECT_EQ(root.get_signal_map(false).size(), 1u);
	EXPECT_EQ(keys_of(shape.get_constant_map(false)), std::vector<std::string>{"LIMIT"});
	EXPECT_TRUE(shape.get_constant_map(true).is_empty());
	EXPECT_TRUE(shape.get_signal_map(false).has("changed"));
	EXPECT_TRUE(shape.get_signal_map(true).is_empty());
}

// "Mode" and "ZtRoot.Mode" file into one enumeration; a subclass binding into
// an inherited enumeration gets one of its own and leaves the parent's alone.
TEST_F(ZVTypeTest, EnumerationsByBareAndQualifiedName) {
	root.bind_integer_constant("Mode", "MODE_A", 0);
	root.bind_integer_constant("ZtRoot.Mode", "MODE_B", 1, true);
	ASSERT_EQ(root.get_enum_map(true).size(), 1u);
	const ZVType::EnumInfo *mode = root.get_enum_map(true)["Mode"];
	EXPECT_EQ(keys_of(mode->values), (std::vector<std::string>{"MODE_A", "MODE_B"}));
	EXPECT_TRUE(mode->is_bitfield);

	shape.initialize();
	shape.bind_integer_constant("Mode", "MODE_C", 2);
	const ZVType::EnumInfo *own = shape.get_enum_map(false)["Mode"];
	EXPECT_NE(own, mode);
	EXPECT_EQ(keys_of(own->values), std::vector<std::string>{"MODE_C"});
	EXPECT_EQ(keys_of(mode->values), (std::vector<std::string>{"MODE_A", "MODE_B"}));
	EXPECT_EQ(root.get_enum_map(false)["Mode"], mode);
}

// An inherited constant may be bound again and wins in the subclass; an own
// constant twice, or an inherited signal, is refused.
TEST_F(ZVTypeTest, RebindingRules) {
	root.bind_integer_constant("", "SIZE", 1);
	root.add_signal(MethodInfo("changed"));
	shape.initialize();
	ErrorCapture capture;
	shape.bind_integer_constant("", "SIZE", 2);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(shape.get_constant_map(false)["SIZE"], 2);
	EXPECT_EQ(root.get_constant_map(false)["SIZE"], 1);

	shape.bind_integer_constant("", "SIZE", 3);
	shape.add_signal(MethodInfo("changed"));
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Class 'ZtShape' already has constant 'SIZE'.",
																	"Class 'ZtShape' already has signal 'changed'."}));
	EXPECT_EQ(shape.get_constant_map(false)["SIZE"], 2);
	EXPECT_TRUE(shape.get_signal_map(true).is_empty());
}

} // namespace test_zv_type_local
