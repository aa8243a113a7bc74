#include "core/io/marshalls.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_marshalls_decode_local {

std::string condition(const char *p_text, const char *p_returning) {
	return std::string("Condition \"") + p_text + "\" is true. Returning: " + p_returning;
}

// The bytes of a string field holding p_text.
std::vector<uint8_t> string_field(const std::string &p_text) {
	std::vector<uint8_t> bytes(4);
	store_le_uint32(uint32_t(p_text.size()), bytes.data());
	bytes.insert(bytes.end(), p_text.begin(), p_text.end());
	bytes.resize((bytes.size() + 3) / 4 * 4, 0);
	return bytes;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> p_parts) {
	std::vector<uint8_t> bytes;
	for (const std::vector<uint8_t> &part : p_parts) {
		bytes.insert(bytes.end(), part.begin(), part.end());
	}
	return bytes;
}

// A whole object of class Object with one stored property.
std::vector<uint8_t> whole_object(const char *p_class, const std::string &p_property,
								  const std::vector<uint8_t> &p_value) {
	return concat({{24, 0, 0, 0}, string_field(p_class), {1, 0, 0, 0}, string_field(p_property), p_value});
}

const std::string INVALID = "ERR_INVALID_DATA";
const std::string EOF_ = "ERR_FILE_EOF";

struct DecodeFailure {
	const char *name;
	std::vector<uint8_t> bytes;
	bool allow_objects;
	Error error;
	// The decoder's first report: its error text and its message (may be empty).
	std::string text;
	std::string message;
};

std::vector<DecodeFailure> failures() {
	const std::string len4 = condition("len < 4", INVALID.c_str());
	const std::string strlen_text = condition("strlen < 0 || strlen + pad > len", EOF_.c_str());
	return {
			{"three bytes", {0, 0, 0}, false, ERR_INVALID_DATA, len4, ""},
			{"type 39",
			 {39, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("(header & 0xFF) >= Variant::VARIANT_MAX", "ERR_INVALID_DATA"),
			 ""},
			{"bool without payload", {1, 0, 0, 0}, false, ERR_INVALID_DATA, len4, ""},
			{"wide int of 4 bytes",
			 {2, 0, 1, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 8", "ERR_INVALID_DATA"),
			 ""},
			{"float of 2 bytes",
			 {3, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("(size_t)len < sizeof(float)", "ERR_INVALID_DATA"),
			 ""},
			{"wide float of 4 bytes",
			 {3, 0, 1, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("(size_t)len < sizeof(double)", "ERR_INVALID_DATA"),
			 ""},
			{"wide Vector2 of 8 bytes",
			 {5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("(size_t)len < sizeof(double) * 2", "ERR_INVALID_DATA"),
			 ""},
			{"Vector2i of 4 bytes",
			 {6, 0, 0, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 4 * 2", "ERR_INVALID_DATA"),
			 ""},
			{"Transform3D of 4 bytes",
			 {18, 0, 0, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("(size_t)len < sizeof(float) * 12", "ERR_INVALID_DATA"),
			 ""},
			{"Color flagged wide is never wide",
			 {20, 0, 1, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 4 * 4", "ERR_INVALID_DATA"),
			 ""},
			{"RID of 4 bytes",
			 {23, 0, 0, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 8", "ERR_INVALID_DATA"),
			 ""},
			{"string pad missing", {4, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}, false, ERR_FILE_EOF, strlen_text, ""},
			{"string length overflows",
			 {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
			 false,
			 ERR_FILE_EOF,
			 condition("((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 2147483647 - "
					   "((int32_t)(pad))",
					   "ERR_FILE_EOF"),
			 ""},
			{"old node path",
			 {22, 0, 0, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 "Method/function failed. Returning: ERR_INVALID_DATA",
			 ""},
			{"node path of 8 bytes",
			 {22, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 12", "ERR_INVALID_DATA"),
			 ""},
			{"object id of 4 bytes",
			 {24, 0, 1, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("len < 8", "ERR_INVALID_DATA"),
			 ""},
			{"whole object not allowed",
			 {24, 0, 0, 0},
			 false,
			 ERR_UNAUTHORIZED,
			 condition("!p_allow_objects", "ERR_UNAUTHORIZED"),
			 ""},
			{"class that cannot be made", concat({{24, 0, 0, 0}, string_field("NoSuchClass")}), true, ERR_INVALID_DATA,
			 condition("!ClassDB::can_instantiate(str)", "ERR_INVALID_DATA"), ""},
			{"script property of another type", whole_object("Object", "script", {2, 0, 0, 0, 1, 0, 0, 0}), true,
			 ERR_INVALID_DATA, condition("value.get_type() != Variant::STRING", "ERR_INVALID_DATA"),
			 "Invalid value for \"script\" property, expected script path as String."},
			{"script outside the project",
			 whole_object("Object", "script", concat({{4, 0, 0, 0}, string_field("user://evil.zv")})), true,
			 ERR_INVALID_DATA,
			 condition("path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, "
					   "\"Script\")",
					   "ERR_INVALID_DATA"),
			 "Invalid script path \"user://evil.zv\"."},
			{"array typed to a script outside the project",
			 concat({{28, 0, 3, 0}, string_field("user://evil.zv"), {0, 0, 0, 0}}), true, ERR_INVALID_DATA,
			 condition("path.is_empty() || !path.begins_with(\"res://\") || !ResourceLoader::exists(path, "
					   "\"Script\")",
					   "ERR_INVALID_DATA"),
			 "Invalid script path \"user://evil.zv\"."},
			{"signal without its id", concat({{26, 0, 0, 0}, string_field("s"), {1, 0, 0, 0}}), false, ERR_INVALID_DATA,
			 condition("len < 8", "ERR_INVALID_DATA"), ""},
			{"array without count", {28, 0, 0, 0}, false, ERR_INVALID_DATA, len4, ""},
			// More elements than the bytes can hold: the first missing one fails.
			{"array count beyond the buffer",
			 {28, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 len4,
			 ""},
			{"dictionary count beyond the buffer",
			 {27, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 len4,
			 ""},
			{"array typed to type 99",
			 {28, 0, 1, 0, 99, 0, 0, 0, 0, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 "Index bt = 99 is out of bounds (Variant::VARIANT_MAX = 39).",
			 ""},
			{"byte array longer than the buffer",
			 {29, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4},
			 false,
			 ERR_INVALID_DATA,
			 condition("count < 0 || count > len", "ERR_INVALID_DATA"),
			 ""},
			{"int32 array count overflows",
			 {30, 0, 0, 0, 0, 0, 0, 0x20},
			 false,
			 ERR_INVALID_DATA,
			 condition("((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / "
					   "((int32_t)(4))",
					   "ERR_INVALID_DATA"),
			 ""},
			{"int32 array short",
			 {30, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("count < 0 || count * 4 > len", "ERR_INVALID_DATA"),
			 ""},
			{"colour array short",
			 {37, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("count < 0 || count * 4 * 4 > len", "ERR_INVALID_DATA"),
			 ""},
			{"Vector3 array short",
			 {36, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
			 false,
			 ERR_INVALID_DATA,
			 condition("count < 0 || count * sizeof(float) * 3 > (size_t)len", "ERR_INVALID_DATA"),
			 ""},
			{"wide Vector2 array count overflows",
			 {35, 0, 1, 0, 0, 0, 0, 0x08},
			 false,
			 ERR_INVALID_DATA,
			 condition("((int32_t)(count)) < 0 || ((int32_t)(sizeof(double) * 2)) <= 0 || ((int32_t)(count)) > "
					   "2147483647 / ((int32_t)(sizeof(double) * 2))",
					   "ERR_INVALID_DATA"),
			 ""},
	};
}

TEST(MarshallsDecodeErrors, EachRefusalQuotesItsCheck) {
	for (const DecodeFailure &f : failures()) {
		SCOPED_TRACE(f.name);
		Variant back = 1;
		ErrorCapture capture;
		EXPECT_EQ(decode_variant(back, f.bytes.data(), int(f.bytes.size()), nullptr, f.allow_objects), f.error);
		EXPECT_TRUE(same_value(back, Variant(1)));
		// Services the decoder asks (the class database) may report first.
		const std::vector<CapturedError> errors = capture.get_errors();
		const auto own = std::find_if(errors.begin(), errors.end(), [](const CapturedError &p_error) {
			return p_error.file.find("core/io/marshalls") != std::string::npos;
		});
		ASSERT_NE(own, errors.end());
		EXPECT_EQ(own->error, f.text);
		EXPECT_EQ(own->message, f.message);
	}
}

// Text is decoded once per distinct content within a call and shared after;
// texts that differ by a byte, hold a zero byte, are not ASCII or are long
// must still each come back as their own decoding.
TEST(MarshallsDecode, RepeatedTextsComeBackAsTheirOwnDecoding) {
	const std::string long_text(40, 'k');
	const struct {
		std::string bytes;
		String expected;
	} texts[] = {
			{"id", "id"},
			{"id", "id"},
			{"di", "di"},
			{std::string("id\0x", 4), "id"},
			{"caf\xC3\xA9", String(U"caf\u00E9")},
			{"caf\xC3\xA9", String(U"caf\u00E9")},
			{long_text, String(long_text.c_str())},
			{long_text + "!", String((long_text + "!").c_str())},
			{"", ""},
			{"id", "id"},
	};
	// Enough distinct keys to make cached texts replace one another, and
	// one-off texts between repeated ones that may not push them out.
	std::vector<std::string> keys;
	for (int i = 0; i < 300; i++) {
		keys.push_back("key" + std::to_string(i % 150));
	}
	for (int i = 0; i < 300; i++) {
		keys.push_back(i % 2 ? "once" + std::to_string(i) : "key" + std::to_string(i % 8));
	}
	std::vector<uint8_t> bytes = {28, 0, 0, 0};
	bytes.resize(8);
	store_le_uint32(uint32_t(std::size(texts) + keys.size()), bytes.data() + 4);
	for (const auto &text : texts) {
		bytes = concat({bytes, {4, 0, 0, 0}, string_field(text.bytes)});
	}
	for (const std::string &key : keys) {
		bytes = concat({bytes, {4, 0, 0, 0}, string_field(key)});
	}
	Variant back;
	ASSERT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), OK);
	const Array array = back;
	ASSERT_EQ(array.size(), int(std::size(texts) + keys.size()));
	for (size_t i = 0; i < std::size(texts); i++) {
		EXPECT_EQ(String(array[int(i)]), texts[i].expected) << i;
	}
	for (size_t i = 0; i < keys.size(); i++) {
		EXPECT_EQ(String(array[int(std::size(texts) + i)]), String(keys[i].c_str())) << keys[i];
	}
}

// Equal texts of one decoding share a buffer: changing one leaves the others,
// and a later decoding, as they were.
TEST(MarshallsDecode, SharedTextsStayIndependent) {
	std::vector<uint8_t> bytes = {28, 0, 0, 0, 3, 0, 0, 0};
	for (int i = 0; i < 3; i++) {
		bytes = concat({bytes, {4, 0, 0, 0}, string_field("name")});
	}
	Variant back;
	ASSERT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), OK);
	Array array = back;
	String changed = array[0];
	changed.set(0, 'N');
	array[0] = changed;
	String appended = array[1];
	appended += "s";
	array[1] = appended;
	EXPECT_EQ(String(array[0]), "Name");
	EXPECT_EQ(String(array[1]), "names");
	EXPECT_EQ(String(array[2]), "name");
	Variant again;
	ASSERT_EQ(decode_variant(again, bytes.data(), int(bytes.size())), OK);
	EXPECT_EQ(String(Array(again)[0]), "name");
}

// Elements past the room made up front are appended one by one.
TEST(MarshallsDecode, LongArraysKeepEveryElement) {
	const int count = 70000;
	std::vector<uint8_t> bytes(8 + 8 * size_t(count));
	store_le_uint32(28, bytes.data());
	store_le_uint32(uint32_t(count), bytes.data() + 4);
	for (int i = 0; i < count; i++) {
		store_le_uint32(2, bytes.data() + 8 + 8 * i);
		store_le_uint32(uint32_t(i), bytes.data() + 12 + 8 * i);
	}
	Variant back;
	ASSERT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), OK);
	const Array array = back;
	ASSERT_EQ(array.size(), count);
	for (int i = 0; i < count; i += 4999) {
		EXPECT_EQ(int64_t(array[i]), i);
	}
	EXPECT_EQ(int64_t(array[count - 1]), count - 1);
}

TEST(MarshallsDecode, ScriptTypedArrayWithoutObjectsLoadsNothing) {
	// The path is not even looked at: the array is typed to the id stand-in.
	const std::vector<uint8_t> bytes = concat({{28, 0, 3, 0}, string_field("user://evil.zv"), {0, 0, 0, 0}});
	Variant back;
	int used = 0;
	ASSERT_EQ(decode_variant(back, bytes.data(), int(bytes.size()), &used), OK);
	EXPECT_EQ(used, int(bytes.size()));
	EXPECT_EQ(Array(back).get_typed_builtin(), Variant::OBJECT);
	EXPECT_EQ(Array(back).get_typed_class_name(), StringName("EncodedObjectAsID"));
}

// A typed dictionary from outside checks its values too: a value of another
// type is refused like an element of a typed array, and the rest is kept.
TEST(MarshallsDecode, TypedDictionaryRefusesValuesOfAnotherType) {
	const std::vector<uint8_t> bytes = concat({{27, 0, 4, 0},
											   {2, 0, 0, 0},
											   {2, 0, 0, 0},
											   {4, 0, 0, 0},
											   string_field("a"),
											   {4, 0, 0, 0},
											   string_field("text"),
											   {4, 0, 0, 0},
											   string_field("b"),
											   {2, 0, 0, 0},
											   {7, 0, 0, 0}});
	Variant back;
	ErrorCapture capture;
	ASSERT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), OK);
	EXPECT_FALSE(capture.get_shown_errors().empty());
	const Dictionary dictionary = back;
	EXPECT_EQ(Variant::Type(dictionary.get_typed_value_builtin()), Variant::INT);
	ASSERT_EQ(dictionary.size(), 1);
	EXPECT_EQ(int64_t(dictionary["b"]), 7);
}

TEST(MarshallsDecodeErrors, NestedFailureIsReportedByEachContainer) {
	// An Array holding an Array whose only element is a bool without payload.
	const std::vector<uint8_t> bytes = {28, 0, 0, 0, 1, 0, 0, 0, 28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
	Variant back;
	ErrorCapture capture;
	EXPECT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), ERR_INVALID_DATA);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, condition("len < 4", "ERR_INVALID_DATA"));
	for (size_t i = 1; i < errors.size(); i++) {
		EXPECT_EQ(errors[i].error, condition("err != OK", "err"));
		EXPECT_EQ(errors[i].message, "Error when trying to decode Variant.");
	}
}

TEST(MarshallsDecodeErrors, InvalidUtf8IsInvalidData) {
	const std::vector<uint8_t> bytes = {4, 0, 0, 0, 2, 0, 0, 0, 0xC3, 0x28, 0, 0};
	Variant back;
	ErrorCapture capture;
	EXPECT_EQ(decode_variant(back, bytes.data(), int(bytes.size())), ERR_INVALID_DATA);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back().error, condition("str.append_utf8((const char *)buf, strlen) != OK", "ERR_INVALID_DATA"));
}

} // namespace test_marshalls_decode_local
