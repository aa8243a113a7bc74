#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_dictionary.h"
#include "core/variant/variant.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_typed_dictionary_local {

Dictionary typed(Variant::Type p_key_type, Variant::Type p_value_type) {
	Dictionary dictionary;
	dictionary.set_typed(p_key_type, StringName(), Variant(), p_value_type, StringName(), Variant());
	return dictionary;
}

std::string text_of(const Dictionary &p_dictionary) {
	return String(Variant(p_dictionary)).utf8().get_data();
}

TEST(TypedDictionary, ConvertsAndRefusesValues) {
	Dictionary dictionary = typed(Variant::NIL, Variant::FLOAT);
	EXPECT_TRUE(dictionary.is_typed());
	EXPECT_FALSE(dictionary.is_typed_key());
	EXPECT_EQ(dictionary.get_typed_value_builtin(), uint32_t(Variant::FLOAT));

	const Variant three(3);
	EXPECT_TRUE(dictionary.set(Variant("a"), three));
	EXPECT_EQ(three.get_type(), Variant::INT);
	EXPECT_EQ(dictionary[Variant("a")].get_type(), Variant::FLOAT);
	EXPECT_EQ(dictionary[Variant("new")].get_type(), Variant::FLOAT);

	ErrorCapture capture;
	EXPECT_FALSE(dictionary.set(Variant("b"), Variant("3")));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message, "Attempted to set a variable of type 'String' into a TypedDictionary.Value of type "
								 "'float'.");
	EXPECT_EQ(errors[1].error, "Condition \"!_p->typed_value.validate(value, \"set\")\" is true. Returning: false");
	EXPECT_FALSE(dictionary.has(Variant("b")));
}

TEST(TypedDictionary, KeyChecks) {
	Dictionary by_text = typed(Variant::STRING, Variant::NIL);
	by_text[Variant(StringName("a"))] = Variant(1);
	EXPECT_EQ(by_text.keys()[0].get_type(), Variant::STRING);
	EXPECT_TRUE(by_text.keys().is_typed());

	Dictionary by_int = typed(Variant::INT, Variant::NIL);
	ErrorCapture capture;
	EXPECT_FALSE(by_int.has(Variant("1")));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message,
			  "Attempted to use 'has' a variable of type 'String' into a TypedDictionary.Key of type 'int'.");
	EXPECT_EQ(errors[1].error, "Condition \"!_p->typed_key.validate(key, \"use 'has'\")\" is true. Returning: false");

	// A refused key hands out the fallback slot and inserts nothing.
	by_int[Variant("x")] = Variant(5);
	EXPECT_TRUE(by_int.is_empty());
}

// The writable index adds a missing key, converted to the key type, with the value type's
// default, and leaves a present key's value and place alone, whether it keeps or moves the key.
TEST(TypedDictionary, WritableIndexAddsTheValueTypeDefault) {
	Dictionary dictionary = typed(Variant::STRING, Variant::INT);
	dictionary[Variant("a")] = Variant(7);
	const Variant kept_key = Variant(StringName("b"));
	const Variant &kept = dictionary[kept_key];
	EXPECT_EQ(kept.get_type(), Variant::INT);
	Variant moved_key = Variant(StringName("c"));
	const Variant &moved = dictionary[static_cast<Variant &&>(moved_key)];
	EXPECT_EQ(moved.get_type(), Variant::INT);
	Variant present_key = Variant(StringName("a"));
	EXPECT_EQ(int64_t(dictionary[static_cast<Variant &&>(present_key)]), 7);
	EXPECT_EQ(String(Variant(dictionary.keys())), String("[\"a\", \"b\", \"c\"]"));
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(dictionary.keys()[i].get_type(), Variant::STRING) << i;
	}
	EXPECT_EQ(String(Variant(dictionary.values())), String("[7, 0, 0]"));
}

TEST(TypedDictionary, ObjectValuesAcceptNothing) {
	Dictionary dictionary = typed(Variant::NIL, Variant::OBJECT);
	ErrorCapture capture;
	EXPECT_TRUE(dictionary.set(Variant(1), Variant()));
	EXPECT_TRUE(dictionary.set(Variant(2), Variant(static_cast<const Object *>(nullptr))));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(TypedDictionary, ReadOnlyWritableIndexGivesDefaults) {
	Dictionary dictionary = typed(Variant::NIL, Variant::INT);
	dictionary[Variant("a")] = Variant(7);
	dictionary.make_read_only();
	EXPECT_EQ(int64_t(dictionary[Variant("a")]), 7);
	const Variant &missing = dictionary[Variant("b")];
	EXPECT_EQ(missing.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(missing), 0);
	EXPECT_EQ(dictionary.size(), 1);
}

TEST(TypedDictionary, MergeStopsAtRefusedValue) {
	Dictionary dictionary = typed(Variant::NIL, Variant::INT);
	Dictionary other;
	other[Variant("a")] = Variant(1);
	other[Variant("b")] = Variant("x");
	other[Variant("c")] = Variant(3);
	ErrorCapture capture;
	dictionary.merge(other);
	EXPECT_EQ(text_of(dictionary), "{ \"a\": 1 }");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[1].error, "Condition \"!_p->typed_value.validate(value, \"merge\")\" is true.");
}

TEST(TypedDictionary, SetTypedRefusals) {
	struct Case {
		const char *message;
		std::function<void(Dictionary &, Dictionary &)> prepare;
		Variant::Type key_type;
		StringName key_class;
	};
	const Case cases[] = {
			{"Dictionary is in read-only state.", [](Dictionary &d, Dictionary &) { d.make_read_only(); }, Variant::INT,
			 StringName()},
			{"Type can only be set when dictionary is empty.", [](Dictionary &d, Dictionary &) { d[Variant(1)] = 1; },
			 Variant::INT, StringName()},
			{"Type can only be set when dictionary has no more than one user.",
			 [](Dictionary &d, Dictionary &second) { second = d; }, Variant::INT, StringName()},
			{"Type can only be set once.",
			 [](Dictionary &d, Dictionary &) {
				 d.set_typed(Variant::NIL, StringName(), Variant(), Variant::INT, StringName(), Variant());
			 },
			 Variant::INT, StringName()},
			{"Class names can only be set for type OBJECT.", [](Dictionary &, Dictionary &) {}, Variant::INT,
			 StringName("Node")},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.message);
		Dictionary dictionary;
		Dictionary second;
		c.prepare(dictionary, second);
		const uint32_t value_type = dictionary.get_typed_value_builtin();
		ErrorCapture capture;
		dictionary.set_typed(c.key_type, c.key_class, Variant(), Variant::NIL, StringName(), Variant());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message});
		EXPECT_FALSE(dictionary.is_typed_key());
		EXPECT_EQ(dictionary.get_typed_value_builtin(), value_type);
	}
}

TEST(TypedDictionary, NilTypingCanBeSetAgain) {
	Dictionary dictionary = typed(Variant::NIL, Variant::NIL);
	EXPECT_FALSE(dictionary.is_typed());
	dictionary.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_TRUE(dictionary.is_typed_key());
}

TEST(TypedDictionary, Assign) {
	Dictionary untyped_mixed;
	untyped_mixed[Variant(1)] = Variant(2.0);
	untyped_mixed[Variant("x")] = Variant(1);
	Dictionary untyped_float;
	untyped_float[Variant(1)] = Variant(2.0);
	Dictionary two_keys;
	two_keys[Variant(1)] = Variant("a");
	two_keys[Variant(1.0)] = Variant("b");
	Dictionary int_int = typed(Variant::INT, Variant::INT);
	int_int[Variant(4)] = Variant(5);

	struct Case {
		const char *name;
		Dictionary target;
		Dictionary source;
		const char *result;
		const char *error;
	};
	const Case cases[] = {
			{"key refused", typed(Variant::INT, Variant::INT), untyped_mixed, "{ 9: 9 }",
			 "Unable to convert key from \"String\" to \"int\"."},
			{"value converted", typed(Variant::INT, Variant::INT), untyped_float, "{ 1: 2 }", ""},
			{"no key conversion", typed(Variant::STRING, Variant::INT), int_int, "{ \"9\": 9 }",
			 "Cannot assign contents of \"Dictionary[int, int]\" to \"Dictionary[String, int]\"."},
			{"value refused", typed(Variant::NIL, Variant::STRING), untyped_mixed, "{ 9: \"9\" }",
			 "Unable to convert value at key \"1\" from \"float\" to \"String\"."},
			{"untyped target", Dictionary(), untyped_mixed, "{ 1: 2.0, \"x\": 1 }", ""},
			{"keys merge", typed(Variant::INT, Variant::NIL), two_keys, "{ 1: \"b\" }", ""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Dictionary target = c.target;
		const bool string_key = target.get_typed_key_builtin() == Variant::STRING;
		const bool string_value = target.get_typed_value_builtin() == Variant::STRING;
		target[string_key ? Variant("9") : Variant(9)] = string_value ? Variant("9") : Variant(9);
		ErrorCapture capture;
		target.assign(c.source);
		const std::vector<CapturedError> errors = capture.get_errors();
		if (c.error[0] == '\0') {
			EXPECT_TRUE(errors.empty());
			EXPECT_EQ(text_of(target), c.result);
			EXPECT_TRUE(target.is_same_typed(c.target));
			continue;
		}
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Method/function failed.");
		EXPECT_EQ(errors[0].message, c.error);
		EXPECT_EQ(text_of(target), c.result);
	}
}

TEST(TypedDictionary, TypedConstructorAndDuplicates) {
	Dictionary base;
	base[Variant(1)] = Variant(2);
	const Dictionary dictionary(base, Variant::INT, StringName(), Variant(), Variant::FLOAT, StringName(), Variant());
	EXPECT_EQ(text_of(dictionary), "{ 1: 2.0 }");
	const Dictionary copy = dictionary.duplicate(true);
	EXPECT_TRUE(copy.is_same_typed(dictionary));
	EXPECT_FALSE(copy.is_same_typed(base));
	EXPECT_TRUE(copy.is_same_typed_key(typed(Variant::INT, Variant::NIL)));
	EXPECT_EQ(copy.values().get_typed_builtin(), Variant::FLOAT);
}

TEST(TypedDictionary, TemplateFixesTypes) {
	TypedDictionary<String, double> scores;
	EXPECT_EQ(scores.get_typed_key_builtin(), uint32_t(Variant::STRING));
	EXPECT_EQ(scores.get_typed_value_builtin(), uint32_t(Variant::FLOAT));
	EXPECT_EQ(scores.get_typed_key_class_name(), StringName());

	Dictionary source;
	source[Variant(StringName("a"))] = Variant(1);
	const TypedDictionary<String, Variant> converted(source);
	EXPECT_TRUE(converted.is_typed_key());
	EXPECT_FALSE(converted.is_typed_value());
	EXPECT_EQ(text_of(converted), "{ \"a\": 1 }");
	EXPECT_EQ(converted.keys()[0].get_type(), Variant::STRING);
}

TEST(TypedDictionary, ObjectClassCheck) {
	Dictionary dictionary;
	dictionary.set_typed(Variant::NIL, StringName(), Variant(), Variant::OBJECT, StringName("RefCounted"), Variant());
	EXPECT_EQ(dictionary.get_typed_value_class_name(), StringName("RefCounted"));
	Object *object = memnew(Object);
	ErrorCapture capture;
	EXPECT_FALSE(dictionary.set(Variant(1), Variant(object)));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message, "Attempted to set an object of type 'Object' into a TypedDictionary.Value, which does "
								 "not inherit from 'RefCounted'.");
	EXPECT_TRUE(dictionary.is_empty());
	memdelete(object);
}

TEST(TypedDictionary, RefusedChecksNameTheOperation) {
	struct Case {
		const char *operation;
		std::function<void(Dictionary &)> call;
		const char *error;
	};
	const Variant text("t");
	const Case cases[] = {
			{"get_valid", [](Dictionary &d) { EXPECT_EQ(d.get_valid(Variant("k")).get_type(), Variant::NIL); },
			 "Condition \"!_p->typed_key.validate(key, \"get_valid\")\" is true. Returning: Variant()"},
			{"get", [](Dictionary &d) { EXPECT_EQ(int64_t(d.get(Variant("k"), Variant(6))), 6); },
			 "Condition \"!_p->typed_key.validate(key, \"get\")\" is true. Returning: p_default"},
			{"get", [](Dictionary &d) { EXPECT_EQ(int64_t(d.get_or_add(Variant("k"), Variant(6))), 6); },
			 "Condition \"!_p->typed_key.validate(key, \"get\")\" is true. Returning: p_default"},
			{"add", [](Dictionary &d) { EXPECT_EQ(String(d.get_or_add(Variant(2), Variant("v"))), String("v")); },
			 "Condition \"!_p->typed_value.validate(value, \"add\")\" is true. Returning: value"},
			{"use 'has_all'",
			 [](Dictionary &d) {
				 EXPECT_FALSE(d.has_all(Array{Variant(1), Variant("k")}));
			 },
			 "Condition \"!_p->typed_key.validate(key, \"use 'has_all'\")\" is true. Returning: false"},
			{"find_key", [](Dictionary &d) { EXPECT_EQ(d.find_key(Variant("v")).get_type(), Variant::NIL); },
			 "Condition \"!_p->typed_value.validate(value, \"find_key\")\" is true. Returning: Variant()"},
			{"next", [&text](Dictionary &d) { EXPECT_EQ(d.next(&text), nullptr); },
			 "Condition \"!_p->typed_key.validate(key, \"next\")\" is true. Returning: nullptr"},
			// The key is checked before the read-only state.
			{"erase",
			 [](Dictionary &d) {
				 d.make_read_only();
				 EXPECT_FALSE(d.erase(Variant("k")));
			 },
			 "Condition \"!_p->typed_key.validate(key, \"erase\")\" is true. Returning: false"},
			{"set", [](Dictionary &d) { EXPECT_FALSE(d.set(Variant("k"), Variant(1))); },
			 "Condition \"!_p->typed_key.validate(key, \"set\")\" is true. Returning: false"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.error);
		Dictionary dictionary = typed(Variant::INT, Variant::INT);
		dictionary[Variant(1)] = Variant(1);
		ErrorCapture capture;
		c.call(dictionary);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 2u);
		EXPECT_NE(errors[0].message.find("Attempted to " + std::string(c.operation) + " a variable"),
				  std::string::npos);
		EXPECT_EQ(errors[1].error, c.error);
		EXPECT_EQ(text_of(dictionary), "{ 1: 1 }");
	}
}

} // namespace test_typed_dictionary_local
