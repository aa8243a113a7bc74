#include "core/variant/variant_parser.h"

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_variant_parser_object_local {

using VP = VariantParser;

// Counts live instances and keeps the properties the text sets.
class ParserTestObject : public Object {
	ZVCLASS(ParserTestObject, Object);

public:
	static inline int live = 0;
	String name;
	Variant level;

	ParserTestObject() { live++; }
	~ParserTestObject() override { live--; }

protected:
	bool _set(const StringName &p_name, const Variant &p_value) {
		if (p_name == StringName("name")) {
			name = p_value;
		} else if (p_name == StringName("level")) {
			level = p_value;
		} else {
			return false;
		}
		return true;
	}
};

class ParserTestRefCounted : public RefCounted {
	ZVCLASS(ParserTestRefCounted, RefCounted);

public:
	static inline int live = 0;

	ParserTestRefCounted() { live++; }
	~ParserTestRefCounted() override { live--; }
};

void register_test_classes() {
	static const bool registered = [] {
		ClassDB::register_class<ParserTestObject>();
		ClassDB::register_class<ParserTestRefCounted>();
		return true;
	}();
	(void)registered;
}

struct Parsed {
	Error error = OK;
	Variant value;
	String message;
	int line = 1;
};

Parsed parse(const String &p_text, bool p_allow_objects, VP::ResourceCallbacks *p_callbacks = nullptr) {
	VP::StreamString stream(p_text);
	Parsed parsed;
	parsed.error = VP::read_value(&stream, parsed.value, parsed.line, parsed.message, p_callbacks, p_allow_objects);
	return parsed;
}

// A resource handler that reads up to the closing parenthesis and answers as configured.
struct HandlerAnswer {
	Error error = OK;
	Variant resource;
	int calls = 0;
};

Error answer_handler(void *p_user_data, VP::Stream *p_stream, Variant &r_res, int &r_line, String &r_err_str) {
	HandlerAnswer *answer = static_cast<HandlerAnswer *>(p_user_data);
	answer->calls++;
	VP::Token token;
	do {
		VP::get_token(p_stream, token, r_line, r_err_str);
	} while (token.type != VP::TOKEN_PAREN_CLOSE && token.type != VP::TOKEN_EOF);
	r_res = answer->resource;
	if (answer->error != OK) {
		r_err_str = "handler failed";
	}
	return answer->error;
}

class VariantParserObject : public testing::Test {
protected:
	void SetUp() override {
		register_test_classes();
		ParserTestObject::live = 0;
		ParserTestRefCounted::live = 0;
	}
};

TEST_F(VariantParserObject, UntrustedTextRefusesObjectsAndResources) {
	const char *const texts[][2] = {
			{"Object(ParserTestObject,)", "Objects are not allowed in this text: Object()"},
			{"[1, Object(ParserTestRefCounted, )]", "Objects are not allowed in this text: Object()"},
			{"{\"k\": Object(ParserTestObject,)}", "Objects are not allowed in this text: Object()"},
			{"Resource(\"res://a.tres\")", "Resources are not allowed in this text: Resource()"},
			{"ExtResource(\"1\")", "Resources are not allowed in this text: ExtResource()"},
			{"SubResource(\"2\")", "Resources are not allowed in this text: SubResource()"},
			{"Array[ExtResource(\"1\")]([])", "Resources are not allowed in this text: ExtResource()"},
			{"Dictionary[int, SubResource(\"1\")]({})", "Resources are not allowed in this text: SubResource()"},
	};
	HandlerAnswer answer;
	VP::ResourceCallbacks callbacks{&answer, &answer_handler, &answer_handler, &answer_handler};
	for (const auto &text : texts) {
		for (VP::ResourceCallbacks *given : {static_cast<VP::ResourceCallbacks *>(nullptr), &callbacks}) {
			const Parsed parsed = parse(text[0], false, given);
			EXPECT_EQ(parsed.error, ERR_PARSE_ERROR) << text[0];
			EXPECT_EQ(parsed.message, String(text[1])) << text[0];
		}
	}
	EXPECT_EQ(answer.calls, 0);
	EXPECT_EQ(ParserTestObject::live, 0);
	EXPECT_EQ(ParserTestRefCounted::live, 0);
}

TEST_F(VariantParserObject, UntrustedTagsAndAssignmentsRefuseObjects) {
	VP::Tag tag;
	String key;
	Variant value;
	int line = 1;
	String message;
	VP::StreamString tag_stream("[node a=Object(ParserTestObject,)]");
	EXPECT_EQ(VP::read_tag(&tag_stream, line, message, tag), ERR_PARSE_ERROR);
	EXPECT_EQ(message, String("Objects are not allowed in this text: Object()"));
	VP::StreamString line_stream("key = ExtResource(\"1\")");
	EXPECT_EQ(VP::read_tag_or_assignment(&line_stream, line, message, tag, key, value), ERR_PARSE_ERROR);
	EXPECT_EQ(message, String("Resources are not allowed in this text: ExtResource()"));
	EXPECT_EQ(ParserTestObject::live, 0);
}

TEST_F(VariantParserObject, TrustedObjectWithProperties) {
	const Parsed parsed = parse("Object(ParserTestObject, \"name\": \"n\", \"level\": [1, 2], \"unknown\": 3,)", true);
	ASSERT_EQ(parsed.error, OK) << parsed.message.utf8().get_data();
	ParserTestObject *object = static_cast<ParserTestObject *>(parsed.value.get_validated_object());
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_class(), String("ParserTestObject"));
	EXPECT_EQ(object->name, String("n"));
	EXPECT_EQ(object->level.get_type(), Variant::ARRAY);
	memdelete(object);
}

TEST_F(VariantParserObject, TrustedObjectWithoutPropertiesAndReferenceCounted) {
	Parsed parsed = parse("Object(ParserTestObject,)", true);
	ASSERT_EQ(parsed.error, OK);
	Object *object = parsed.value.get_validated_object();
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(static_cast<ParserTestObject *>(object)->name, String());
	memdelete(object);

	parsed = parse("Object(ParserTestRefCounted,)", true);
	ASSERT_EQ(parsed.error, OK);
	EXPECT_EQ(ParserTestRefCounted::live, 1);
	parsed.value = Variant();
	EXPECT_EQ(ParserTestRefCounted::live, 0);
}

TEST_F(VariantParserObject, FailedObjectFormFreesItsObject) {
	struct Case {
		const char *text;
		Error error;
		const char *message;
	};
	const Case cases[] = {
			{"Object(%s)", ERR_PARSE_ERROR, "Expected ',' after object type"},
			{"Object(%s, \"name\" 1)", ERR_PARSE_ERROR, "Expected ':'"},
			{"Object(%s, 1: 2)", ERR_PARSE_ERROR, "Expected property name as string"},
			{"Object(%s, \"name\": ])", ERR_PARSE_ERROR, "Expected value, got '']''"},
			{"Object(%s, \"name\": \"a\" \"level\": 2)", ERR_PARSE_ERROR, "Expected ',' or ')'"},
			{"Object(%s, \"level\": 1", ERR_FILE_CORRUPT, "Unexpected EOF while parsing Object()"},
			{"Object(%s, \"name\": \"a", ERR_PARSE_ERROR, "Unterminated string"},
	};
	for (const char *type : {"ParserTestObject", "ParserTestRefCounted"}) {
		for (const Case &c : cases) {
			const String text = String(c.text).replace("%s", type);
			const Parsed parsed = parse(text, true);
			EXPECT_EQ(parsed.error, c.error) << text.utf8().get_data();
			EXPECT_EQ(parsed.message, String(c.message)) << text.utf8().get_data();
		}
	}
	EXPECT_EQ(ParserTestObject::live, 0);
	EXPECT_EQ(ParserTestRefCounted::live, 0);
}

TEST_F(VariantParserObject, ObjectFormErrorsBeforeCreation) {
	ErrorCapture capture;
	const char *const texts[][2] = {
			{"Object ParserTestObject", "Expected '('"},
			{"Object(1,)", "Expected identifier with type of object"},
			{"Object(NoSuchClass,)", "Can't instantiate Object() of type 'NoSuchClass'"},
			// A malformed token keeps the tokenizer's own message.
			{"Object(\"abc", "Unterminated string"},
			{"Object(ParserTestObject \"abc", "Unterminated string"},
	};
	for (const auto &text : texts) {
		const Parsed parsed = parse(text[0], true);
		EXPECT_EQ(parsed.error, ERR_PARSE_ERROR) << text[0];
		EXPECT_EQ(parsed.message, String(text[1])) << text[0];
	}
}

TEST_F(VariantParserObject, ResourceHandlers) {
	struct Case {
		const char *text;
		Error handler_error;
		Error expected;
	};
	const Case cases[] = {
			{"ExtResource(\"1\")", OK, OK},
			{"ExtResource(\"1\")", ERR_FILE_NOT_FOUND, OK},
			{"ExtResource(\"1\")", ERR_FILE_CANT_OPEN, OK},
			{"ExtResource(\"1\")", ERR_CANT_OPEN, OK},
			{"ExtResource(\"1\")", ERR_FILE_CORRUPT, ERR_FILE_CORRUPT},
			{"SubResource(\"1\")", ERR_FILE_NOT_FOUND, ERR_FILE_NOT_FOUND},
			{"Resource(\"res://a\")", ERR_FILE_NOT_FOUND, ERR_FILE_NOT_FOUND},
			{"Resource(\"res://a\")", OK, OK},
	};
	for (const Case &c : cases) {
		HandlerAnswer answer;
		answer.error = c.handler_error;
		answer.resource = c.handler_error == OK ? Variant(7) : Variant();
		VP::ResourceCallbacks callbacks{&answer, &answer_handler, &answer_handler, &answer_handler};
		const Parsed parsed = parse(String("[") + c.text + ", 2]", true, &callbacks);
		EXPECT_EQ(parsed.error, c.expected) << c.text << " " << int(c.handler_error);
		EXPECT_EQ(answer.calls, 1);
		if (c.expected == OK) {
			const Array array = parsed.value;
			ASSERT_EQ(array.size(), 2);
			EXPECT_TRUE(array[0].hash_compare(answer.resource));
		} else {
			EXPECT_EQ(parsed.message, String("handler failed"));
		}
	}
}

TEST_F(VariantParserObject, MissingDependenciesAreToleratedInDictionaryValuesOnly) {
	HandlerAnswer answer;
	answer.error = ERR_FILE_MISSING_DEPENDENCIES;
	VP::ResourceCallbacks callbacks{&answer, nullptr, nullptr, &answer_handler};
	Parsed parsed = parse("{\"a\": SubResource(\"1\"), \"b\": 2}", true, &callbacks);
	ASSERT_EQ(parsed.error, OK);
	const Dictionary d = parsed.value;
	EXPECT_EQ(d.size(), 2);
	EXPECT_EQ(d["a"].get_type(), Variant::NIL);
	parsed = parse("[SubResource(\"1\"), 2]", true, &callbacks);
	EXPECT_EQ(parsed.error, ERR_FILE_MISSING_DEPENDENCIES);
}

TEST_F(VariantParserObject, ResourceReferencesWrittenAsText) {
	// References to files that do not exist are read whole and then reported
	// with their path and identifier text.
	HandlerAnswer answer;
	VP::ResourceCallbacks only_sub{&answer, nullptr, nullptr, &answer_handler};
	const char *const texts[][2] = {
			{"Resource(\"res://a.tres\")", "Can't load resource at path: res://a.tres with uid: "},
			{"Resource(\"uid://abc\")", "Can't load resource at path:  with uid: uid://abc"},
			{"Resource(\"uid://abc\", \"res://a.tres\")",
			 "Can't load resource at path: res://a.tres with uid: uid://abc"},
			{"ExtResource(\"res://a.tres\", \"uid://abc\")",
			 "Can't load resource at path: res://a.tres with uid: uid://abc"},
			{"Resource(\"uid://a\", \"uid://b\")", "Two uid:// paths in one Resource reference"},
			{"Resource(\"a\", \"b\")", "Two non-uid paths in one Resource reference"},
			{"Resource(1)", "Expected string as argument for Resource()"},
			{"Resource(\"a\", 1)", "Expected string in Resource reference"},
			{"Resource", "Expected '('"},
			{"Resource(\"abc", "Unterminated string"},
			{"Resource(\"a\", \"abc", "Unterminated string"},
	};
	for (const auto &text : texts) {
		const Parsed parsed = parse(text[0], true, &only_sub);
		EXPECT_EQ(parsed.error, ERR_PARSE_ERROR) << text[0];
		EXPECT_EQ(parsed.message, String(text[1])) << text[0];
	}
	EXPECT_EQ(answer.calls, 0);
}

// A project with one saved resource that references load through the loader.
class VariantParserResourceLoad : public ResourceProjectTest {
protected:
	Ref<Resource> saved;
	ResourceUID::ID id = 0;

	void SetUp() override {
		ResourceProjectTest::SetUp();
		os.set_stderr_enabled(false);
		Ref<Resource> resource(memnew(Resource));
		resource->set_name("stored");
		ASSERT_EQ(ResourceSaver::save(resource, "res://a.res"), OK);
		id = ResourceUID::get_singleton()->create_id();
		ResourceUID::get_singleton()->add_id(id, "res://a.res");
	}
	void TearDown() override {
		ResourceUID::get_singleton()->remove_id(id);
		saved.unref();
		ResourceProjectTest::TearDown();
	}
};

TEST_F(VariantParserResourceLoad, ReferencesLoadByIdentifierThenPath) {
	const String uid = ResourceUID::get_singleton()->id_to_text(id);
	const String texts[] = {
			"Resource(\"res://a.res\")",
			"Resource(\"" + uid + "\")",
			"ExtResource(\"res://gone.res\", \"" + uid + "\")",
			"Resource(\"uid://bbbbbbbbbbbb\", \"res://a.res\")",
	};
	for (const String &text : texts) {
		const Parsed parsed = parse(text, true);
		ASSERT_EQ(parsed.error, OK) << text.utf8().get_data() << ": " << parsed.message.utf8().get_data();
		const Resource *loaded = Object::cast_to<Resource>(parsed.value.get_validated_object());
		ASSERT_NE(loaded, nullptr) << text.utf8().get_data();
		EXPECT_EQ(loaded->get_name(), "stored");
		if (saved.is_null()) {
			saved = Ref<Resource>(const_cast<Resource *>(loaded));
		}
		EXPECT_EQ(loaded, saved.ptr()) << "one cached resource for every form";
	}
	// Untrusted text loads nothing, and a good reference still needs its parenthesis.
	EXPECT_EQ(parse("Resource(\"res://a.res\")", false).error, ERR_PARSE_ERROR);
	const Parsed unclosed = parse("Resource(\"res://a.res\", \"" + uid + "\"]", true);
	EXPECT_EQ(unclosed.error, ERR_PARSE_ERROR);
	EXPECT_EQ(unclosed.message, "Expected ')'");
}

struct TypedCase {
	const char *text;
	Variant::Type key_type;
	const char *key_class;
	Variant::Type value_type;
	const char *value_class;
};

TEST_F(VariantParserObject, TypedArrays) {
	const TypedCase cases[] = {
			{"Array[int]([1, 2])", Variant::NIL, "", Variant::INT, ""},
			{"Array[PackedVector4Array]([])", Variant::NIL, "", Variant::PACKED_VECTOR4_ARRAY, ""},
			{"Array[Variant]([1, \"a\"])", Variant::NIL, "", Variant::NIL, ""},
			{"Array[Resource]([])", Variant::NIL, "", Variant::OBJECT, "Resource"},
			{"Array[ParserTestObject]([])", Variant::NIL, "", Variant::OBJECT, "ParserTestObject"},
	};
	for (const TypedCase &c : cases) {
		const Parsed parsed = parse(c.text, false);
		ASSERT_EQ(parsed.error, OK) << c.text << ": " << parsed.message.utf8().get_data();
		ASSERT_EQ(parsed.value.get_type(), Variant::ARRAY) << c.text;
		const Array array = parsed.value;
		EXPECT_EQ(array.get_typed_builtin(), c.value_type) << c.text;
		EXPECT_EQ(String(array.get_typed_class_name()), String(c.value_class)) << c.text;
	}
	const Array ints = parse("Array[int]([1, 2])", false).value;
	ASSERT_EQ(ints.size(), 2);
	EXPECT_TRUE(ints[1].hash_compare(2));
}

TEST_F(VariantParserObject, TypedDictionaries) {
	const TypedCase cases[] = {
			{"Dictionary[String, int]({\"a\": 1})", Variant::STRING, "", Variant::INT, ""},
			{"Dictionary[Variant, int]({})", Variant::NIL, "", Variant::INT, ""},
			{"Dictionary[Variant, Variant]({1: 2})", Variant::NIL, "", Variant::NIL, ""},
			{"Dictionary[Resource, Resource]({})", Variant::OBJECT, "Resource", Variant::OBJECT, "Resource"},
			{"Dictionary[ParserTestObject, Color]({})", Variant::OBJECT, "ParserTestObject", Variant::COLOR, ""},
	};
	for (const TypedCase &c : cases) {
		const Parsed parsed = parse(c.text, false);
		ASSERT_EQ(parsed.error, OK) << c.text << ": " << parsed.message.utf8().get_data();
		ASSERT_EQ(parsed.value.get_type(), Variant::DICTIONARY) << c.text;
		const Dictionary d = parsed.value;
		EXPECT_EQ(d.get_typed_key_builtin(), uint32_t(c.key_type)) << c.text;
		EXPECT_EQ(String(d.get_typed_key_class_name()), String(c.key_class)) << c.text;
		EXPECT_EQ(d.get_typed_value_builtin(), uint32_t(c.value_type)) << c.text;
		EXPECT_EQ(String(d.get_typed_value_class_name()), String(c.value_class)) << c.text;
	}
	const Dictionary d = parse("Dictionary[String, int]({\"a\": 1})", false).value;
	EXPECT_TRUE(d["a"].hash_compare(1));
}

TEST_F(VariantParserObject, TypedContainerErrors) {
	const char *const texts[][2] = {
			{"Array(", "Expected '['"},
			{"Array[1]", "Expected type identifier"},
			{"Array[int", "Expected ']'"},
			{"Array[int][", "Expected '('"},
			{"Array[int]({", "Expected '['"},
			{"Array[int]([1]", "Expected ')'"},
			{"Array[Resource(", "Resources are not allowed in this text: Resource()"},
			{"Dictionary(", "Expected '['"},
			{"Dictionary[1", "Expected type identifier for key"},
			{"Dictionary[int]", "Expected ',' after key type"},
			{"Dictionary[int, 1]", "Expected type identifier for value"},
			{"Dictionary[int, int(", "Expected ']'"},
			{"Dictionary[int, int]{", "Expected '('"},
			{"Dictionary[int, int]([", "Expected '{'"},
			{"Dictionary[int, int]({}", "Expected ')'"},
			{"Dictionary[Resource int]", "Expected '('"},
	};
	for (const auto &text : texts) {
		const Parsed parsed = parse(text[0], false);
		EXPECT_EQ(parsed.error, ERR_PARSE_ERROR) << text[0];
		EXPECT_EQ(parsed.message, String(text[1])) << text[0];
	}
}

String nested(const char *p_open, const char *p_close, int p_depth, const String &p_inner = String()) {
	return String(p_open).repeat(p_depth) + p_inner + String(p_close).repeat(p_depth);
}

TEST_F(VariantParserObject, NestingIsLimited) {
	const String too_deep = "Values nested more than 128 levels deep";
	struct Case {
		String text;
		bool ok;
	};
	const Case cases[] = {
			{nested("[", "]", VP::MAX_NESTING), true},
			{nested("[", "]", VP::MAX_NESTING + 1), false},
			{nested("{1: ", "}", VP::MAX_NESTING, "2"), true},
			{nested("{1: ", "}", VP::MAX_NESTING + 1, "2"), false},
			{nested("Array[int]([", "])", 1, nested("[", "]", VP::MAX_NESTING)), false},
			{nested("[", "]", VP::MAX_NESTING - 1, "Object(ParserTestRefCounted,)"), true},
			{nested("[", "]", VP::MAX_NESTING, "Object(ParserTestRefCounted,)"), false},
			{String("[").repeat(100000), false},
			{String("{1:").repeat(100000), false},
	};
	for (const Case &c : cases) {
		const Parsed parsed = parse(c.text, true);
		EXPECT_EQ(parsed.error == OK, c.ok) << c.text.length();
		if (!c.ok) {
			EXPECT_EQ(parsed.error, ERR_PARSE_ERROR);
			EXPECT_EQ(parsed.message, too_deep);
		}
	}
	EXPECT_EQ(ParserTestRefCounted::live, 0);
}

} // namespace test_variant_parser_object_local
