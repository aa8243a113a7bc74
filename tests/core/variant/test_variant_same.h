#pragma once

// Exact comparison of Variants for the constructor and method tests: same type
// and same value (NaN equal to NaN), shown by type and text on failure.

#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>

inline std::string describe_variant_value(const Variant &p_value) {
	return std::string(Variant::get_type_name(p_value.get_type()).utf8().get_data()) + " " +
		   p_value.stringify().utf8().get_data();
}

inline testing::AssertionResult same_variant(const Variant &p_actual, const Variant &p_expected) {
	if (p_actual.get_type() == p_expected.get_type() && p_actual.hash_compare(p_expected)) {
		return testing::AssertionSuccess();
	}
	return testing::AssertionFailure() << describe_variant_value(p_actual) << " is not "
									   << describe_variant_value(p_expected);
}
