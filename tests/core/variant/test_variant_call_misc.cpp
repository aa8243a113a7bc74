// RID, NodePath, Callable and Signal methods called by name, the vararg calls included.

#include "core/object/object.h"
#include "core/string/node_path.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

namespace test_variant_call_misc_local {

Callable::CallError call_misc(const Variant &p_base, const char *p_method, const std::vector<Variant> &p_args,
							  Variant &r_result) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant base = p_base;
	Callable::CallError error;
	base.callp(p_method, pointers.data(), int(pointers.size()), r_result, error);
	return error;
}

TEST(VariantCallMisc, NodePathAndRid) {
	run_method_cases({
			{NodePath("a/b/c:x"), "get_name_count", {}, 3},
			{NodePath("a/b/c:x"), "slice", {1}, NodePath("b/c:x")},
			{NodePath("/a/b"), "is_absolute", {}, true},
			{NodePath(), "is_empty", {}, true},
			{RID(), "is_valid", {}, false},
			{RID(), "get_id", {}, 0},
	});
}

TEST(VariantCallMisc, NullCallableCallsReportAndReturnNothing) {
	ErrorCapture capture;
	Variant result = 5;
	EXPECT_EQ(call_misc(Callable(), "call", {1, 2}, result).error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(call_misc(Callable(), "rpc", {}, result).error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(call_misc(Callable(), "is_null", {}, result).error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(same_variant(result, true));
	EXPECT_EQ(call_misc(Callable(), "get_object", {}, result).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result.get_type(), Variant::OBJECT);
}

TEST(VariantCallMisc, RpcIdTakesAnIntPeerFirst) {
	ErrorCapture capture;
	Variant result;
	Callable::CallError error = call_misc(Callable(), "rpc_id", {}, result);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	error = call_misc(Callable(), "rpc_id", {"peer"}, result);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::INT));
	EXPECT_EQ(call_misc(Callable(), "rpc_id", {1}, result).error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST(VariantCallMisc, BindAndCallOnACustomCallable) {
	const Callable sum = Callable::create(Vector2(3, 4), "dot");
	Variant bound;
	ASSERT_EQ(call_misc(sum, "bind", {Vector2(1, 1)}, bound).error, Callable::CallError::CALL_OK);
	Variant result;
	ASSERT_EQ(call_misc(bound, "call", {}, result).error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(same_variant(result, 7.0));
	ASSERT_EQ(call_misc(sum, "get_bound_arguments_count", {}, result).error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(same_variant(result, 0));
}

} // namespace test_variant_call_misc_local
