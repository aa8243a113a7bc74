// The call forms of built-in methods: the variant, validated and pointer forms
// agreeing on a table of calls, the error kinds of the by-name calls, the query
// errors, and the generic binders of each signature shape.

#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"
#include "core/variant/variant_callable.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_method_bind.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_variant_call_forms_local {

// The plain value inside a Variant, as the pointer forms take it.
void *native_of(Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::BOOL:
			return const_cast<bool *>(&VariantInternal::get<bool>(p_value));
		case Variant::INT:
			return const_cast<int64_t *>(&VariantInternal::get<int64_t>(p_value));
		case Variant::FLOAT:
			return const_cast<double *>(&VariantInternal::get<double>(p_value));
		case Variant::STRING:
			return const_cast<String *>(&VariantInternal::get<String>(p_value));
		case Variant::STRING_NAME:
			return const_cast<StringName *>(&VariantInternal::get<StringName>(p_value));
		case Variant::PACKED_BYTE_ARRAY:
			return const_cast<PackedByteArray *>(&VariantInternal::get_packed<uint8_t>(p_value));
		case Variant::PACKED_STRING_ARRAY:
			return const_cast<PackedStringArray *>(&VariantInternal::get_packed<String>(p_value));
		case Variant::PACKED_FLOAT64_ARRAY:
			return const_cast<PackedFloat64Array *>(&VariantInternal::get_packed<double>(p_value));
		default:
			return &p_value;
	}
}

Variant default_of(Variant::Type p_type) {
	Variant value;
	Callable::CallError error;
	Variant::construct(p_type, value, nullptr, 0, error);
	return value;
}

struct FormCase {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

Variant call_variant_form(Variant p_base, const char *p_method, const std::vector<Variant> &p_args,
						  Callable::CallError &r_error) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result = "untouched";
	p_base.callp(p_method, pointers.data(), int(pointers.size()), result, r_error);
	return result;
}

Variant call_validated_form(Variant p_base, const char *p_method, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result = default_of(Variant::get_builtin_method_return_type(p_base.get_type(), p_method));
	Variant::get_validated_builtin_method(p_base.get_type(), p_method)(&p_base, pointers.data(), int(pointers.size()),
																	   &result);
	return result;
}

Variant call_ptr_form(Variant p_base, const char *p_method, std::vector<Variant> p_args) {
	const Variant::Type type = p_base.get_type();
	std::vector<const void *> pointers;
	for (Variant &argument : p_args) {
		pointers.push_back(native_of(argument));
	}
	Variant result = default_of(Variant::get_builtin_method_return_type(type, p_method));
	const Variant::PTRBuiltInMethod method = Variant::get_ptr_builtin_method_with_compatibility(
			type, p_method, Variant::get_builtin_method_hash(type, p_method));
	method(native_of(p_base), pointers.data(), native_of(result), int(pointers.size()));
	return result;
}

TEST(VariantCallForms, ThreeFormsAgreeOnATableOfCalls) {
	const FormCase cases[] = {
			{String("abcabc"), "find", {"c", 3}, 5},
			{StringName("abcabc"), "find", {"c", 3}, 5},
			{String("Hello"), "casecmp_to", {"Hellp"}, -1},
			{String("aaaa"), "count", {"a", 1, 3}, 2},
			{String("ab"), "similarity", {"abc"}, 0.6666666865348816},
			{String("a,b,,c"), "split", {",", false, 0}, PackedStringArray({"a", "b", "c"})},
			{String("1,,2"), "split_floats", {",", true}, PackedFloat64Array({1.0, 0.0, 2.0})},
			{String("abc"), "unicode_at", {1}, 98},
			{StringName("abc"), "hash", {}, 193485963},
			{String("abc"), "hash", {}, 193485963},
			{String("Ab"), "to_utf8_buffer", {}, PackedByteArray({65, 98})},
			{String(""), "is_empty", {}, true},
			{String("x"), "lpad", {3, "-"}, "--x"},
	};
	for (const FormCase &c : cases) {
		const std::string label = std::string(c.method) + " on " + describe_variant_value(c.base);
		Callable::CallError error;
		EXPECT_TRUE(same_variant(call_variant_form(c.base, c.method, c.args, error), c.expected)) << label;
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << label;
		EXPECT_TRUE(same_variant(call_validated_form(c.base, c.method, c.args), c.expected)) << label;
		EXPECT_TRUE(same_variant(call_ptr_form(c.base, c.method, c.args), c.expected)) << label;
	}
}

TEST(VariantCallForms, VariantFormConvertsDefaultsAndIgnoresSurplus) {
	struct ConvertCase {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	};
	const ConvertCase cases[] = {
			{"substr", {2.9}, "cdef"},
			{"substr", {-2.9, 2}, ""},
			{"substr", {"1"}, "bcdef"},
			{"substr", {Vector2(3, 3)}, "abcdef"},
			// A float beyond 32 bits converts through int64 and keeps the low 32 bits.
			{"substr", {4294967297.0}, "bcdef"},
			{"find", {5}, -1},
			{"find", {"c", 0, "surplus", 1}, 2},
			{"contains", {StringName("cd")}, true},
	};
	for (const ConvertCase &c : cases) {
		Callable::CallError error;
		EXPECT_TRUE(same_variant(call_variant_form(String("abcdef"), c.method, c.args, error), c.expected)) << c.method;
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << c.method;
	}
}

TEST(VariantCallForms, ByNameCallErrors) {
	using CE = Callable::CallError;
	Callable::CallError error;
	EXPECT_TRUE(same_variant(call_variant_form(String("abc"), "find", {}, error), "untouched"));
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);

	EXPECT_TRUE(same_variant(call_variant_form(5, "length", {}, error), "untouched"));
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_FOUND);

	Object *object = memnew(Object);
	const Variant held = object;
	memdelete(object);
	EXPECT_TRUE(same_variant(call_variant_form(held, "free", {}, error), "untouched"));
	EXPECT_EQ(error.error, CE::CALL_ERROR_INSTANCE_IS_NULL);

	const Variant number = 1234.5;
	const Variant *args[] = {&number};
	Variant result;
	Variant::call_static_method(Variant::STRING, "num_scientific", args, 1, result, error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_TRUE(same_variant(result, "1234.5"));
	Variant::call_static_method(Variant::STRING, "length", nullptr, 0, result, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INSTANCE_IS_NULL);
	Variant::call_static_method(Variant::STRING_NAME, "num", args, 1, result, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_FOUND);

	ErrorCapture capture;
	Variant::call_static_method(Variant::Type(40), "num", args, 1, result, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Index p_type = 40 is out of bounds (Variant::VARIANT_MAX = 39)."}));
}

TEST(VariantCallForms, QueriesReportBadTypesMethodsAndArguments) {
	ErrorCapture capture;
	EXPECT_FALSE(Variant::has_builtin_method(Variant::Type(41), "length"));
	EXPECT_FALSE(Variant::has_builtin_method(Variant::STRING, "no_such_method"));
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "no_such_method"), 0u);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, "find", 2), Variant::NIL);
	EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(Variant::STRING, "find", 1), nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Index p_type = 41 is out of bounds (Variant::VARIANT_MAX = 39).",
										"Parameter \"method\" is null.",
										"Index p_argument = 2 is out of bounds (method->argument_count = 2)."}));

	const MethodInfo format = Variant::get_builtin_method_info(Variant::STRING, "format");
	EXPECT_EQ(format.arguments[0].name, "arg1");
	EXPECT_EQ(format.arguments[0].usage, 0x20006u);
	EXPECT_EQ(format.arguments[1].usage, 6u);
	EXPECT_EQ(format.return_value.type, Variant::STRING);
}

TEST(VariantCallForms, MethodInfoCarriesFlagsAndDefaults) {
	const struct {
		Variant::Type type;
		const char *method;
		uint32_t flags;
		std::vector<Variant> defaults;
	} cases[] = {
			{Variant::STRING, "length", METHOD_FLAG_NORMAL | METHOD_FLAG_CONST, {}},
			{Variant::STRING, "format", METHOD_FLAG_NORMAL | METHOD_FLAG_CONST, {"{_}"}},
			{Variant::STRING, "chr", METHOD_FLAG_NORMAL | METHOD_FLAG_STATIC, {}},
			{Variant::CALLABLE, "call", METHOD_FLAG_NORMAL | METHOD_FLAG_CONST | METHOD_FLAG_VARARG, {}},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.method);
		const MethodInfo info = Variant::get_builtin_method_info(c.type, c.method);
		EXPECT_EQ(info.flags, c.flags);
		ASSERT_EQ(size_t(info.default_arguments.size()), c.defaults.size());
		for (size_t i = 0; i < c.defaults.size(); i++) {
			EXPECT_TRUE(same_variant(info.default_arguments[int64_t(i)], c.defaults[i]));
		}
	}
}

TEST(VariantCallForms, DuplicateRegistrationKeepsTheFirstRecord) {
	const uint32_t hash = Variant::get_builtin_method_hash(Variant::STRING, "length");
	ErrorCapture capture;
	const BuiltinMethodRow rows[] = {{"length", bind_method<&String::is_empty>}};
	register_builtin_method_rows(rows);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true."}));
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "length"), hash);
}

TEST(VariantCallForms, CallableOnABuiltinMethodCallsIt) {
	const Callable find(memnew(VariantCallable(String("abcabc"), "find")));
	EXPECT_TRUE(find.is_valid());
	EXPECT_EQ(find.get_argument_count(), 2);
	EXPECT_TRUE(same_variant(find.call("c", 3), 5));
	const Callable missing(memnew(VariantCallable(String("abc"), "no_such_method")));
	EXPECT_FALSE(missing.is_valid());
}

void append_byte(PackedByteArray *p_self, int64_t p_value) {
	p_self->push_back(uint8_t(p_value));
}

void describe_arguments(String *p_self, const Variant **, int p_argcount, Variant &r_ret, Callable::CallError &) {
	r_ret = *p_self + itos(p_argcount);
}

// A void member clears the result; a void function leaves it.
TEST(VariantCallForms, VoidBindingsOfMemberAndFunctionKinds) {
	const BuiltinMethodBinding &clear = builtin_binding<&PackedByteArray::clear>;
	const BuiltinMethodBinding &append = builtin_binding<&append_byte>;
	EXPECT_FALSE(clear.is_const);
	EXPECT_FALSE(clear.has_return_type);
	EXPECT_EQ(append.base_type, Variant::PACKED_BYTE_ARRAY);

	Variant bytes = PackedByteArray({1});
	const Variant shared = bytes;
	const Variant value = 300;
	const Variant *args[] = {&value};
	Variant result = "kept";
	Callable::CallError error;
	append.call(&bytes, args, 1, result, Vector<Variant>(), error);
	EXPECT_TRUE(same_variant(result, "kept"));
	EXPECT_TRUE(same_variant(shared, PackedByteArray({1, 44})));
	clear.call(&bytes, nullptr, 0, result, Vector<Variant>(), error);
	EXPECT_TRUE(same_variant(result, Variant()));
	EXPECT_TRUE(same_variant(shared, PackedByteArray()));
}

TEST(VariantCallForms, VarargBindingPassesArgumentsThrough) {
	const BuiltinMethodBinding &binding =
			builtin_vararg_binding<&describe_arguments, true, Variant::STRING, Variant::INT>;
	EXPECT_TRUE(binding.is_vararg);
	EXPECT_EQ(binding.argument_count, 1);
	EXPECT_EQ(binding.get_argument_type(0), Variant::INT);

	Variant base = String("n");
	const Variant one = 1;
	const Variant *args[] = {&one, &one, &one};
	Variant result;
	Callable::CallError error;
	binding.call(&base, args, 3, result, Vector<Variant>(), error);
	EXPECT_TRUE(same_variant(result, "n3"));
	binding.validated_call(&base, args, 2, &result);
	EXPECT_TRUE(same_variant(result, "n2"));
	const String native = "p";
	const void *native_args[] = {&one};
	Variant native_result;
	binding.ptrcall(const_cast<String *>(&native), native_args, &native_result, 1);
	EXPECT_TRUE(same_variant(native_result, "p1"));
}

TEST(VariantCallForms, AbsentConstantsAndEnums) {
	EXPECT_FALSE(Variant::has_constant(Variant::STRING, "NO_SUCH_CONSTANT"));
	EXPECT_TRUE(same_variant(Variant::get_constant_value(Variant::STRING, "NO_SUCH_CONSTANT"), -1));
	EXPECT_FALSE(Variant::has_enum(Variant::STRING, "NoSuchEnum"));
	EXPECT_EQ(Variant::get_enum_value(Variant::STRING, "NoSuchEnum", "NONE"), -1);
	EXPECT_EQ(Variant::get_enum_for_enumeration(Variant::STRING, "NONE"), StringName());
	ErrorCapture capture;
	EXPECT_TRUE(same_variant(Variant::get_constant_value(Variant::Type(40), "X"), 0));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Index p_type = 40 is out of bounds (Variant::VARIANT_MAX = 39)."}));
}

TEST(VariantCallForms, OlderSignatureOfAnUnknownMethodIsRefused) {
	ErrorCapture capture;
	register_builtin_compat_method("no_such_method", builtin_binding<&String::length>, Vector<Variant>());
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true."}));
}

} // namespace test_variant_call_forms_local
