// The global constants by index, by name and by enumeration: registration
// order rather than value order, shared values in different enumerations, and
// the reports for names that are not there.

#include "core/variant/core_constants.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace test_core_constants_local {

TEST(CoreConstants, IndicesFollowRegistrationOrder) {
	struct IndexCase {
		const char *name;
		int index;
		int64_t value;
		const char *enum_name;
	};
	const IndexCase cases[] = {
			{"SIDE_LEFT", 0, 0, "Side"},
			{"VERTICAL", 8, 1, "Orientation"},
			{"HORIZONTAL", 9, 0, "Orientation"},
			{"KEY_NONE", 39, 0, "Key"},
			{"KEY_A", 194, 65, "Key"},
			{"KEY_UNKNOWN", 160, 0x7FFFFF, "Key"},
			{"KEY_CODE_MASK", 232, 0x7FFFFF, "KeyModifierMask"},
			{"JOY_BUTTON_INVALID", 259, -1, "JoyButton"},
			{"MIDI_MESSAGE_SYSTEM_RESET", 315, 255, "MIDIMessage"},
			{"OK", 316, 0, "Error"},
			{"PROPERTY_USAGE_DEFAULT", 440, 6, "PropertyUsageFlags"},
			{"UINT32_MAX", 453, 4294967295, ""},
			{"INT64_MIN", 460, INT64_MIN, ""},
			{"TYPE_PACKED_VECTOR4_ARRAY", 500, 38, "Variant.Type"},
			{"OP_MAX", 527, 25, "Variant.Operator"},
	};
	EXPECT_EQ(CoreConstants::get_global_constant_count(), 528);
	for (const IndexCase &c : cases) {
		EXPECT_EQ(CoreConstants::get_global_constant_index(c.name), c.index) << c.name;
		EXPECT_EQ(std::string(CoreConstants::get_global_constant_name(c.index)), c.name);
		EXPECT_EQ(CoreConstants::get_global_constant_value(c.index), c.value) << c.name;
		EXPECT_EQ(CoreConstants::get_global_constant_enum(c.index), StringName(c.enum_name)) << c.name;
	}
}

TEST(CoreConstants, EnumerationsListTheirMembersInOrder) {
	HashMap<StringName, int64_t> orientation;
	CoreConstants::get_enum_values("Orientation", &orientation);
	ASSERT_EQ(orientation.size(), 2u);
	EXPECT_EQ(orientation.begin()->key, StringName("VERTICAL"));
	HashMap<StringName, int64_t> inline_alignment;
	CoreConstants::get_enum_values("InlineAlignment", &inline_alignment);
	EXPECT_EQ(inline_alignment.size(), 13u);
	EXPECT_EQ(inline_alignment["INLINE_ALIGNMENT_TO_TOP"], 0);
	EXPECT_TRUE(CoreConstants::has_global_enum("Key"));
	EXPECT_TRUE(CoreConstants::has_global_enum("Variant.Type"));
	EXPECT_FALSE(CoreConstants::has_global_enum("KEY_A"));
	EXPECT_FALSE(CoreConstants::has_global_enum(StringName()));
}

TEST(CoreConstants, MissingNamesReport) {
	ErrorCapture capture;
	EXPECT_EQ(CoreConstants::get_global_constant_index("Key"), -1);
	HashMap<StringName, int64_t> values;
	values["kept"] = 1;
	CoreConstants::get_enum_values("NoSuchEnum", &values);
	EXPECT_EQ(values.size(), 1u);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"!_global_constants_map.has(p_name)\" is true. Returning: -1");
	EXPECT_EQ(errors[0].message, "Trying to get index of non-existing constant.");
	EXPECT_EQ(errors[1].error, "Condition \"!_global_enums.has(p_enum)\" is true.");
	EXPECT_EQ(errors[1].message, "Trying to get values of non-existing enum.");
}

} // namespace test_core_constants_local
