#include "core/variant/dictionary.h"

#include "core/variant/array.h"
#include "core/variant/variant.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Dictionary, KeepsInsertionOrder) {
	Dictionary dictionary;
	dictionary[Variant("b")] = Variant(1);
	dictionary[Variant("a")] = Variant(2);
	dictionary.set(Variant("b"), Variant(3));
	EXPECT_EQ(dictionary.size(), 2);
	EXPECT_EQ(String(Variant(dictionary.keys())), String("[\"b\", \"a\"]"));
	EXPECT_EQ(String(Variant(dictionary.values())), String("[3, 2]"));

	EXPECT_TRUE(dictionary.erase(Variant("b")));
	EXPECT_FALSE(dictionary.erase(Variant("b")));
	dictionary[Variant("b")] = Variant(4);
	EXPECT_EQ(String(Variant(dictionary.keys())), String("[\"a\", \"b\"]"));
}

TEST(Dictionary, KeyIdentity) {
	Dictionary dictionary;
	dictionary[Variant("name")] = Variant(1);
	EXPECT_TRUE(dictionary.has(Variant(StringName("name"))));
	dictionary[Variant(StringName("name"))] = Variant(2);
	EXPECT_EQ(dictionary.size(), 1);
	EXPECT_EQ(dictionary[Variant("name")].get_type(), Variant::INT);
	EXPECT_EQ(dictionary.keys()[0].get_type(), Variant::STRING);

	dictionary[Variant(1)] = Variant("int");
	dictionary[Variant(1.0)] = Variant("float");
	EXPECT_EQ(dictionary.size(), 3);

	const double nan = std::numeric_limits<double>::quiet_NaN();
	dictionary[Variant(nan)] = Variant("nan");
	EXPECT_TRUE(dictionary.has(Variant(nan)));
	EXPECT_EQ(dictionary.size(), 4);
}

TEST(Dictionary, CopiesShareOneRecord) {
	Dictionary first;
	Dictionary second = first;
	second[Variant(1)] = Variant(2);
	EXPECT_EQ(first.size(), 1);
	EXPECT_TRUE(first.is_same_instance(second));
	first.clear();
	EXPECT_TRUE(second.is_empty());
}

TEST(Dictionary, MissingKeyReadIsReported) {
	const Dictionary dictionary;
	ErrorCapture capture;
	EXPECT_EQ(dictionary[Variant("missing")].get_type(), Variant::NIL);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"!value\" is true. Returning: empty");
	EXPECT_EQ(errors[0].message,
			  "Bug: Dictionary::operator[] used when there was no value for the given key \"missing\". Please report.");
	EXPECT_EQ(dictionary.getptr(Variant("missing")), nullptr);
}

TEST(Dictionary, EqualityIgnoresOrderAndHashDoesNot) {
	Dictionary a;
	a[Variant(1)] = Variant("x");
	a[Variant(2)] = Variant("y");
	Dictionary b;
	b[Variant(2)] = Variant("y");
	b[Variant(1)] = Variant("x");
	EXPECT_TRUE(a.recursive_equal(b, 0));
	EXPECT_NE(a.hash(), b.hash());
	b[Variant(1)] = Variant("z");
	EXPECT_FALSE(a.recursive_equal(b, 0));
	EXPECT_EQ(Dictionary().hash(), Dictionary().hash());
	EXPECT_TRUE(Dictionary().recursive_equal(Dictionary(), 0));
}

TEST(Dictionary, SelfReferenceStopsHashing) {
	Dictionary dictionary;
	dictionary[Variant("self")] = Variant(dictionary);
	ErrorCapture capture;
	dictionary.hash();
	EXPECT_TRUE(dictionary.recursive_equal(dictionary, 0));
	dictionary.clear();
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Max recursion reached"});
}

TEST(Dictionary, ReleasesItsRecord) {
	// The pool of boxed values keeps its first page until exit.
	const Variant warm_up(Transform3D{});
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		Dictionary dictionary;
		dictionary[Variant("key")] = Variant(Array{Variant(1)});
		Dictionary copy = dictionary;
		copy[Variant(2)] = Variant(Transform3D());
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

} // namespace
