#include "core/core_bind_marshalls.h"

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_core_bind_marshalls_local {

class CoreBindMarshallsTest : public testing::Test {
protected:
	CoreBind::Marshalls *marshalls = memnew(CoreBind::Marshalls);

	void TearDown() override { memdelete(marshalls); }
};

TEST_F(CoreBindMarshallsTest, ValuesSurviveTheRoundTrip) {
	Array array;
	array.push_back(1);
	array.push_back("two");
	Dictionary dictionary;
	dictionary["key"] = Vector3(1, 2, 3);
	const Variant values[] = {Variant(),
							  42,
							  -7.5,
							  "text",
							  Vector2(1.5, -2),
							  Vector3i(1, 2, 3),
							  Color(1, 0, 0),
							  array,
							  dictionary,
							  PackedInt32Array({1, 2})};
	for (const Variant &value : values) {
		const String text = marshalls->variant_to_base64(value);
		EXPECT_FALSE(text.is_empty());
		EXPECT_TRUE(same_value(marshalls->base64_to_variant(text), value)) << text.utf8().get_data();
	}
	EXPECT_EQ(marshalls->variant_to_base64(Variant()), "AAAAAA==");
}

TEST_F(CoreBindMarshallsTest, BytesAndTextRoundTrip) {
	const struct {
		std::vector<uint8_t> bytes;
		const char *base64;
	} cases[] = {
			{{'f'}, "Zg=="},
			{{'f', 'o'}, "Zm8="},
			{{'f', 'o', 'o'}, "Zm9v"},
			{{0, 255, 128, 1}, "AP+AAQ=="},
	};
	for (const auto &c : cases) {
		Vector<uint8_t> bytes;
		for (uint8_t byte : c.bytes) {
			bytes.push_back(byte);
		}
		EXPECT_EQ(marshalls->raw_to_base64(bytes), c.base64);
		EXPECT_EQ(marshalls->base64_to_raw(c.base64), bytes);
	}
	for (const char *text : {"plain", "Ünïcödé ✓ 𝄞", "a"}) {
		const String original = String::from_utf8(text);
		EXPECT_EQ(marshalls->base64_to_utf8(marshalls->utf8_to_base64(original)), original);
	}
	EXPECT_EQ(marshalls->utf8_to_base64("hello"), "aGVsbG8=");
}

TEST_F(CoreBindMarshallsTest, EmptyAndInvalidInput) {
	ErrorCapture capture;
	EXPECT_EQ(marshalls->utf8_to_base64(""), "");
	EXPECT_TRUE(marshalls->base64_to_raw("").is_empty());
	EXPECT_TRUE(capture.get_errors().empty());

	EXPECT_EQ(marshalls->raw_to_base64(Vector<uint8_t>()), "");
	EXPECT_EQ(marshalls->base64_to_variant("").get_type(), Variant::NIL);
	EXPECT_TRUE(marshalls->base64_to_raw("Zm9").is_empty());
	EXPECT_EQ(marshalls->base64_to_utf8("*ab="), "");
	EXPECT_EQ(marshalls->base64_to_variant("!!!!").get_type(), Variant::NIL);
	const std::vector<std::string> shown = capture.get_shown_errors();
	// The value decoder reports the short input itself before the method does.
	ASSERT_EQ(shown.size(), 6u);
	EXPECT_EQ(shown[0], "Condition \"ret.is_empty()\" is true. Returning: ret");
	EXPECT_EQ(shown[2], "Error when trying to decode Variant.");
	EXPECT_NE(shown[3].find("&arr_len"), std::string::npos);
	EXPECT_NE(shown[4].find("Returning: String()"), std::string::npos);
	EXPECT_NE(shown[5].find("Returning: Variant()"), std::string::npos);
}

TEST_F(CoreBindMarshallsTest, ObjectsAreDecodedOnlyWhenAllowed) {
	Ref<RefCounted> object(memnew(RefCounted));
	const String text = marshalls->variant_to_base64(Variant(static_cast<Object *>(object.ptr())), true);
	ASSERT_FALSE(text.is_empty());
	{
		ErrorCapture capture;
		EXPECT_EQ(marshalls->base64_to_variant(text).get_type(), Variant::NIL);
		EXPECT_EQ(capture.get_shown_errors().back(), "Error when trying to decode Variant.");
	}
	const Variant decoded = marshalls->base64_to_variant(text, true);
	ASSERT_NE(decoded.get_validated_object(), nullptr);
	EXPECT_EQ(decoded.get_validated_object()->get_class_name(), StringName("RefCounted"));
	EXPECT_NE(decoded.get_validated_object(), object.ptr());
}

} // namespace test_core_bind_marshalls_local
