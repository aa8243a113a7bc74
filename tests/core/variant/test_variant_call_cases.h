#pragma once

// A table of built-in method calls on values, each with its expected result,
// for the per-type method tests. A static method ignores the base value.

#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_same.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct MethodCallCase {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

inline Variant call_method_case(const MethodCallCase &p_case) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_case.args) {
		pointers.push_back(&argument);
	}
	Variant base = p_case.base;
	Variant result;
	Callable::CallError error;
	base.callp(p_case.method, pointers.data(), int(pointers.size()), result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_case.method;
	return result;
}

inline void run_method_cases(const std::vector<MethodCallCase> &p_cases) {
	for (const MethodCallCase &c : p_cases) {
		EXPECT_TRUE(same_variant(call_method_case(c), c.expected)) << describe_variant_value(c.base) << "." << c.method;
	}
}
