#include "core/variant/dictionary.h"

#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test_dictionary_local {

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
	const auto refuse_a_key = [] {
		Dictionary typed;
		typed.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
		ErrorCapture capture;
		typed[Variant("refused")] = Variant(Array{Variant(3)});
	};
	// The pool of boxed values keeps its first page until exit, and the first
	// report fills caches that live as long as the process.
	const Variant warm_up(Transform3D{});
	refuse_a_key();
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		Dictionary dictionary;
		dictionary[Variant("key")] = Variant(Array{Variant(1)});
		Dictionary copy = dictionary;
		copy[Variant(2)] = Variant(Transform3D());
		Dictionary typed;
		typed.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
		ErrorCapture capture;
		typed[Variant("refused")] = Variant(Array{Variant(3)});
		copy.make_read_only();
		copy[Variant(2)] = Variant(Array{Variant(4)});
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

// A dictionary of int keys to int values, in the order given.
Dictionary make_dictionary(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary dictionary;
	for (const std::pair<Variant, Variant> &entry : p_entries) {
		dictionary[entry.first] = entry.second;
	}
	return dictionary;
}

std::string text_of(const Dictionary &p_dictionary) {
	return String(Variant(p_dictionary)).utf8().get_data();
}

// Untyped dictionaries look keys up as given and typed ones through a checked
// copy; either way a key that is one of the dictionary's own values, or a
// StringName for a String key, finds or adds the same entry.
TEST(Dictionary, KeysReadFromTheDictionaryItselfAreTakenAsTheyWere) {
	for (const Variant::Type key_type : {Variant::NIL, Variant::STRING}) {
		SCOPED_TRACE(Variant::get_type_name(key_type).utf8().get_data());
		Dictionary dictionary;
		if (key_type != Variant::NIL) {
			dictionary.set_typed(key_type, StringName(), Variant(), Variant::NIL, StringName(), Variant());
		}
		dictionary["a"] = "b";
		dictionary[dictionary["a"]] = "c";
		EXPECT_TRUE(dictionary.set(*dictionary.getptr("b"), "d"));
		dictionary[StringName("d")] = dictionary["d"];
		EXPECT_EQ(text_of(dictionary), "{ \"a\": \"b\", \"b\": \"c\", \"c\": \"d\", \"d\": <null> }");
		EXPECT_TRUE(dictionary.has(dictionary["c"]));
		EXPECT_EQ(String(dictionary.get_valid(StringName("a"))), "b");
		EXPECT_EQ(dictionary.getptr(*dictionary.getptr("a")), dictionary.getptr("b"));
	}
}

TEST(Dictionary, ReadOnlyRefusesWrites) {
	struct Case {
		const char *name;
		std::function<void(Dictionary &)> write;
		const char *error;
	};
	const Case cases[] = {
			{"set", [](Dictionary &d) { EXPECT_FALSE(d.set(Variant(1), Variant(5))); },
			 "Condition \"_p->read_only\" is true. Returning: false"},
			{"erase", [](Dictionary &d) { EXPECT_FALSE(d.erase(Variant(1))); },
			 "Condition \"_p->read_only\" is true. Returning: false"},
			{"clear", [](Dictionary &d) { d.clear(); }, "Condition \"_p->read_only\" is true."},
			{"reserve", [](Dictionary &d) { d.reserve(100); }, "Condition \"_p->read_only\" is true."},
			{"sort", [](Dictionary &d) { d.sort(); }, "Condition \"_p->read_only\" is true."},
			{"merge",
			 [](Dictionary &d) {
				 d.merge(make_dictionary({{Variant(9), Variant(9)}}));
			 },
			 "Condition \"_p->read_only\" is true."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Dictionary dictionary = make_dictionary({{Variant(2), Variant(20)}, {Variant(1), Variant(10)}});
		dictionary.make_read_only();
		ErrorCapture capture;
		c.write(dictionary);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, c.error);
		EXPECT_EQ(errors[0].message, "Dictionary is in read-only state.");
		EXPECT_EQ(text_of(dictionary), "{ 2: 20, 1: 10 }");
	}
}

TEST(Dictionary, ReadOnlyHandsOutCopies) {
	Dictionary dictionary = make_dictionary({{Variant(1), Variant(10)}});
	dictionary.make_read_only();
	ErrorCapture capture;
	EXPECT_EQ(int64_t(dictionary[Variant(1)]), 10);
	dictionary[Variant(1)] = Variant(11);
	dictionary[Variant(2)] = Variant(22);
	*dictionary.getptr(Variant(1)) = Variant(12);
	EXPECT_EQ(int64_t(dictionary.get_or_add(Variant(3), Variant(33))), 33);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(text_of(dictionary), "{ 1: 10 }");
	EXPECT_TRUE(dictionary.is_read_only());

	Dictionary copy = dictionary.duplicate();
	EXPECT_FALSE(copy.is_read_only());
	EXPECT_TRUE(copy.set(Variant(2), Variant(2)));

	dictionary.assign(copy);
	EXPECT_EQ(text_of(dictionary), "{ 1: 10, 2: 2 }");
}

TEST(Dictionary, ReserveRefusesNegative) {
	Dictionary dictionary;
	ErrorCapture capture;
	dictionary.reserve(-1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"p_new_capacity < 0\" is true.");
	EXPECT_EQ(errors[0].message, "New capacity must be non-negative.");
}

// A dictionary filled after a reservation costs its record, one slot block and one block
// of entries; without one, the entries come in blocks of 1, 2, 4 ...
TEST(Dictionary, ReservedEntriesTakeOneBlock) {
	for (const bool reserved : {true, false}) {
		SCOPED_TRACE(reserved ? "reserved" : "not reserved");
		const int64_t blocks = Memory::get_blocks_in_use();
		Dictionary dictionary;
		if (reserved) {
			dictionary.reserve(7);
		}
		for (int i = 0; i < 7; i++) {
			dictionary[Variant(i)] = Variant(i * 2);
		}
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, reserved ? 3 : 5);
		EXPECT_EQ(text_of(dictionary), "{ 0: 0, 1: 2, 2: 4, 3: 6, 4: 8, 5: 10, 6: 12 }");
	}
}

TEST(Dictionary, Reading) {
	Dictionary dictionary =
			make_dictionary({{Variant("a"), Variant(1)}, {Variant("b"), Variant(2)}, {Variant("c"), Variant(1)}});
	ErrorCapture capture;
	EXPECT_EQ(int64_t(dictionary.get(Variant("b"), Variant(0))), 2);
	EXPECT_EQ(int64_t(dictionary.get(Variant("z"), Variant(7))), 7);
	EXPECT_EQ(dictionary.get_valid(Variant("z")).get_type(), Variant::NIL);
	EXPECT_EQ(int64_t(dictionary.get_or_add(Variant("a"), Variant(9))), 1);
	EXPECT_EQ(int64_t(dictionary.get_or_add(Variant("d"), Variant(4))), 4);
	EXPECT_EQ(text_of(dictionary), "{ \"a\": 1, \"b\": 2, \"c\": 1, \"d\": 4 }");

	EXPECT_TRUE(dictionary.has_all(Array()));
	EXPECT_TRUE(dictionary.has_all(Array{Variant("d"), Variant(StringName("a"))}));
	EXPECT_FALSE(dictionary.has_all(Array{Variant("a"), Variant("zz")}));

	EXPECT_EQ(String(dictionary.find_key(Variant(1))), String("a"));
	EXPECT_EQ(dictionary.find_key(Variant(5)).get_type(), Variant::NIL);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(Dictionary, NextWalksEntryOrder) {
	EXPECT_EQ(Dictionary().next(), nullptr);
	Dictionary dictionary = make_dictionary({{Variant(3), Variant()}, {Variant(1), Variant()}});
	const Variant *first = dictionary.next();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(int64_t(*first), 3);
	const Variant *second = dictionary.next(first);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(int64_t(*second), 1);
	EXPECT_EQ(dictionary.next(second), nullptr);
	const Variant missing(8);
	EXPECT_EQ(dictionary.next(&missing), nullptr);
}

// Records each visited pair as "key=value" and stops after p_limit of them.
struct DictionaryVisitLog {
	std::vector<std::string> pairs;
	size_t limit = SIZE_MAX;
};

bool log_dictionary_entry(void *p_log, const Variant &p_key, const Variant &p_value) {
	DictionaryVisitLog &log = *static_cast<DictionaryVisitLog *>(p_log);
	log.pairs.push_back(std::string(p_key.stringify().utf8().get_data()) + "=" + p_value.stringify().utf8().get_data());
	return log.pairs.size() < log.limit;
}

TEST(Dictionary, VisitEntriesWalksEntryOrderAndStops) {
	Dictionary dictionary = make_dictionary({{Variant(3), Variant("c")}, {Variant(1), Variant("a")}});
	dictionary[Variant(2)] = Variant("b");
	DictionaryVisitLog all;
	EXPECT_TRUE(dictionary.visit_entries(log_dictionary_entry, &all));
	EXPECT_EQ(all.pairs, (std::vector<std::string>{"3=c", "1=a", "2=b"}));
	DictionaryVisitLog first;
	first.limit = 1;
	EXPECT_FALSE(dictionary.visit_entries(log_dictionary_entry, &first));
	EXPECT_EQ(first.pairs, std::vector<std::string>{"3=c"});
	DictionaryVisitLog none;
	EXPECT_TRUE(Dictionary().visit_entries(log_dictionary_entry, &none));
	EXPECT_TRUE(none.pairs.empty());
}

TEST(Dictionary, ZeroKeysAreOne) {
	Dictionary dictionary;
	dictionary[Variant(0.0)] = Variant(1);
	dictionary[Variant(-0.0)] = Variant(2);
	EXPECT_EQ(text_of(dictionary), "{ 0.0: 2 }");
}

TEST(Dictionary, Sort) {
	struct Case {
		Dictionary dictionary;
		const char *sorted;
	};
	const Case cases[] = {
			{make_dictionary({{Variant(3), Variant("a")}, {Variant(1), Variant("b")}, {Variant(2), Variant("c")}}),
			 "{ 1: \"b\", 2: \"c\", 3: \"a\" }"},
			// Neighbouring keys that cannot be compared leave the order as it is.
			{make_dictionary({{Variant("b"), Variant(1)}, {Variant(2), Variant(2)}, {Variant("a"), Variant(3)}}),
			 "{ \"b\": 1, 2: 2, \"a\": 3 }"},
			// 1 and 1.0 compare equal and keep their order.
			{make_dictionary({{Variant(5), Variant()},
							  {Variant(1.0), Variant(1)},
							  {Variant(1), Variant(2)},
							  {Variant(0), Variant()}}),
			 "{ 0: <null>, 1.0: 1, 1: 2, 5: <null> }"},
			{make_dictionary({{Variant(1), Variant()},
							  {Variant(2), Variant()},
							  {Variant(4), Variant()},
							  {Variant(3), Variant()}}),
			 "{ 1: <null>, 2: <null>, 3: <null>, 4: <null> }"},
			{Dictionary(), "{  }"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.sorted);
		Dictionary dictionary = c.dictionary;
		dictionary.sort();
		EXPECT_EQ(text_of(dictionary), c.sorted);
		// The map still finds every key after reordering.
		const Array keys = dictionary.keys();
		for (int i = 0; i < keys.size(); i++) {
			EXPECT_TRUE(dictionary.has(keys[i]));
		}
	}
}

// Sorting relinks the stored entries: addresses handed out before stay valid, and
// with no memory left the sort still completes.
TEST(Dictionary, SortKeepsEntriesInPlace) {
	Dictionary dictionary =
			make_dictionary({{Variant(3), Variant("a")}, {Variant(1), Variant("b")}, {Variant(2), Variant("c")}});
	const Variant *value = static_cast<const Dictionary &>(dictionary).getptr(3);
	const Variant *key = dictionary.next();
	{
		AllocationFailureScope no_memory;
		dictionary.sort();
	}
	EXPECT_EQ(text_of(dictionary), "{ 1: \"b\", 2: \"c\", 3: \"a\" }");
	EXPECT_EQ(static_cast<const Dictionary &>(dictionary).getptr(3), value);
	EXPECT_EQ(int64_t(*key), 3);
	EXPECT_EQ(dictionary.next(key), nullptr);
}

// A new entry the map cannot take (no memory) is reported and stored nowhere;
// the writes return their safe outcome instead of stopping the process.
TEST(Dictionary, WritesTheMapRefusesStoreNothing) {
	ErrorCapture capture;
	Dictionary dictionary = make_dictionary({{Variant(1), Variant(1)}});
	{
		AllocationFailureScope no_memory;
		dictionary[Variant(2)] = Variant(5);
	}
	{
		AllocationFailureScope no_memory;
		EXPECT_FALSE(dictionary.set(3, 6));
	}
	{
		AllocationFailureScope no_memory;
		EXPECT_EQ(int64_t(dictionary.get_or_add(4, 7)), 7);
	}
	const Dictionary other = make_dictionary({{Variant(5), Variant(8)}});
	{
		AllocationFailureScope no_memory;
		dictionary.merge(other);
	}
	EXPECT_EQ(text_of(dictionary), "{ 1: 1 }");
	EXPECT_FALSE(capture.get_errors().empty());
}

TEST(Dictionary, MergeKeepsPositions) {
	struct Case {
		bool overwrite;
		const char *merged;
	};
	const Case cases[] = {
			{false, "{ \"a\": 1, \"b\": 2, \"c\": 30, \"d\": 40 }"},
			{true, "{ \"a\": 1, \"b\": 20, \"c\": 30, \"d\": 40 }"},
	};
	const Dictionary other =
			make_dictionary({{Variant("c"), Variant(30)}, {Variant("b"), Variant(20)}, {Variant("d"), Variant(40)}});
	for (const Case &c : cases) {
		Dictionary dictionary = make_dictionary({{Variant("a"), Variant(1)}, {Variant("b"), Variant(2)}});
		const Dictionary merged = dictionary.merged(other, c.overwrite);
		EXPECT_EQ(text_of(dictionary), "{ \"a\": 1, \"b\": 2 }");
		EXPECT_EQ(text_of(merged), c.merged);
		dictionary.merge(other, c.overwrite);
		EXPECT_EQ(text_of(dictionary), c.merged);
	}
}

// The source is a value of the receiver that the write releases: it must stay
// readable until the write is done.
TEST(Dictionary, MergeAndAssignFromOneOfItsOwnValues) {
	const auto make_nested = [] {
		Dictionary dictionary;
		dictionary["x"] = make_dictionary({{Variant("x"), Variant(5)}, {Variant("y"), Variant(6)}});
		return dictionary;
	};
	const auto inner_of = [](const Dictionary &p_outer) -> const Dictionary & {
		return VariantInternal::get<Dictionary>(*p_outer.getptr("x"));
	};
	Dictionary merging = make_nested();
	merging.merge(inner_of(merging), true);
	EXPECT_EQ(text_of(merging), "{ \"x\": 5, \"y\": 6 }");

	Dictionary assigning = make_nested();
	assigning.assign(inner_of(assigning));
	EXPECT_EQ(text_of(assigning), "{ \"x\": 5, \"y\": 6 }");
}

TEST(Dictionary, DuplicateShallowAndDeep) {
	const Dictionary inner = make_dictionary({{Variant(1), Variant(1)}});
	const Array list{Variant(inner)};
	const Dictionary dictionary = make_dictionary({{Variant("d"), Variant(inner)}, {Variant("l"), Variant(list)}});

	const Dictionary shallow = dictionary.duplicate();
	const Dictionary deep = dictionary.duplicate(true);
	EXPECT_FALSE(shallow.is_same_instance(dictionary));
	EXPECT_TRUE(Dictionary(shallow[Variant("d")]).is_same_instance(inner));
	EXPECT_FALSE(Dictionary(deep[Variant("d")]).is_same_instance(inner));
	EXPECT_FALSE(Dictionary(Array(deep[Variant("l")])[0]).is_same_instance(inner));
	EXPECT_TRUE(deep.recursive_equal(dictionary, 0));
	EXPECT_TRUE(shallow.recursive_equal(dictionary, 0));
	EXPECT_EQ(text_of(deep), text_of(dictionary));
}

// Nested values are duplicated by the one Variant rule: a typed array keeps its
// element type, and a packed array gets a holder of its own.
TEST(Dictionary, DeepDuplicateKeepsNestedTypesAndSeparatesPackedArrays) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.push_back(Variant(7));
	const Variant packed(PackedInt32Array{1, 2});
	const Dictionary dictionary = make_dictionary({{Variant("typed"), Variant(typed)}, {Variant("packed"), packed}});

	const Dictionary deep = dictionary.duplicate(true);
	const Array typed_copy = deep[Variant("typed")];
	EXPECT_FALSE(typed_copy.is_same_instance(typed));
	EXPECT_EQ(typed_copy.get_typed_builtin(), Variant::INT);
	EXPECT_NE(&VariantInternal::get_packed<int32_t>(deep[Variant("packed")]),
			  &VariantInternal::get_packed<int32_t>(packed));
	EXPECT_TRUE(deep[Variant("packed")].hash_compare(packed));
}

TEST(Dictionary, DeepDuplicateOfSelfReferenceStops) {
	Dictionary dictionary;
	dictionary[Variant("self")] = Variant(dictionary);
	ErrorCapture capture;
	Dictionary level = dictionary.duplicate(true);
	int depth = 1;
	while (level.has(Variant("self"))) {
		EXPECT_FALSE(level.is_same_instance(dictionary));
		level = Dictionary(level[Variant("self")]);
		depth++;
	}
	EXPECT_EQ(depth, 102);
	EXPECT_TRUE(level.is_empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Max recursion reached"});
	dictionary.clear();
}

TEST(Dictionary, NanValuesAreUnequal) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const Dictionary a = make_dictionary({{Variant(1), Variant(nan)}});
	const Dictionary b = make_dictionary({{Variant(1), Variant(nan)}});
	EXPECT_FALSE(a == b);
	EXPECT_TRUE(a == a);
}

TEST(Dictionary, EmptyHashIsFinalisedSeed) {
	EXPECT_EQ(hash_murmur3_one_32(Variant::DICTIONARY), 0x176E7B6Du);
	EXPECT_EQ(Dictionary().hash(), hash_fmix32(0x176E7B6D));
}

} // namespace test_dictionary_local
