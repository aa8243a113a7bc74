#include "core/io/json_resource_format.h"

#include "core/io/json.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace test_json_resource_format_local {

class JSONResourceFormatTest : public ResourceProjectTest {
protected:
	ResourceFormatLoaderJSON loader;
	ResourceFormatSaverJSON saver;

	std::string read_file(const std::string &p_relative) {
		std::ifstream in(path_of(p_relative), std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), {});
	}
};

TEST_F(JSONResourceFormatTest, LoadsDataOrReportsWhereTheTextFails) {
	const struct {
		const char *text; // Null: no file.
		Error error;
		const char *message;
	} cases[] = {
			{"1", OK, ""},
			{"{\n\"a\": 1,\n\"b\" 2\n}", ERR_PARSE_ERROR,
			 "Error parsing JSON file at 'res://case.json', on line 2: Expected ':'"},
			{"", ERR_PARSE_ERROR,
			 "Error parsing JSON file at 'res://case.json', on line 0: Unknown error getting token"},
			{nullptr, ERR_FILE_NOT_FOUND, ""},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text ? c.text : "(no file)");
		std::filesystem::remove(path_of("case.json"));
		if (c.text) {
			write_file("case.json", c.text);
		}
		ErrorCapture capture;
		Error err = FAILED;
		Ref<JSON> json = loader.load("res://case.json", String(), &err);
		EXPECT_EQ(err, c.error);
		EXPECT_EQ(json.is_valid(), c.error == OK);
		const std::vector<CapturedError> errors = capture.get_errors();
		if (*c.message) {
			ASSERT_EQ(errors.size(), 1u);
			EXPECT_EQ(errors[0].error, c.message);
		} else {
			EXPECT_TRUE(errors.empty());
		}
	}
}

TEST_F(JSONResourceFormatTest, SavesKeptTextOrDataWithTabsInInsertionOrder) {
	write_file("one.json", "1");
	Ref<JSON> loaded = ResourceLoader::load("res://one.json");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_path(), "res://one.json");
	EXPECT_EQ(loaded->get_data().get_type(), Variant::FLOAT);
	ASSERT_EQ(saver.save(loaded, "res://one.json"), OK);
	EXPECT_EQ(read_file("one.json"), "1.0") << "a loaded JSON keeps no text";

	Ref<JSON> kept;
	kept.instantiate();
	ASSERT_EQ(kept->parse("{ \"z\" : 1 }", true), OK);
	ASSERT_EQ(saver.save(kept, "res://kept.json"), OK);
	EXPECT_EQ(read_file("kept.json"), "{ \"z\" : 1 }");
	Dictionary data;
	data["z"] = 1;
	data["a"] = Array();
	kept->set_data(data);
	ASSERT_EQ(saver.save(kept, "res://kept.json"), OK);
	EXPECT_EQ(read_file("kept.json"), "{\n\t\"z\": 1,\n\t\"a\": []\n}");
}

TEST_F(JSONResourceFormatTest, SavesOfOtherResourcesAndToMissingFoldersFail) {
	Ref<Resource> other;
	other.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(saver.save(other, "res://x.json"), ERR_INVALID_PARAMETER);
	Ref<JSON> json;
	json.instantiate();
	EXPECT_NE(saver.save(json, "res://missing/dir/x.json"), OK);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[1].message, "Cannot save json 'res://missing/dir/x.json'.");
}

TEST_F(JSONResourceFormatTest, TypeQueries) {
	EXPECT_EQ(loader.get_resource_type("res://A.JSON"), "JSON");
	EXPECT_EQ(loader.get_resource_type("res://a.txt"), "");
	EXPECT_TRUE(loader.handles_type("JSON"));
	EXPECT_FALSE(loader.handles_type("Resource"));
	EXPECT_EQ(loader.get_resource_uid("res://a.json"), -1);
	Ref<JSON> json;
	json.instantiate();
	Ref<Resource> other;
	other.instantiate();
	EXPECT_TRUE(saver.recognize(json));
	EXPECT_FALSE(saver.recognize(other));
	List<String> extensions;
	saver.get_recognized_extensions(other, &extensions);
	EXPECT_TRUE(extensions.is_empty());
	saver.get_recognized_extensions(json, &extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "json");
}

} // namespace test_json_resource_format_local
