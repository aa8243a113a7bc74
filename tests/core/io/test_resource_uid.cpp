#include "core/io/resource_uid.h"

#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace test_resource_uid_local {

ResourceUID *uids() {
	return ResourceUID::get_singleton();
}

std::string le32(uint32_t p_value) {
	std::string out;
	for (int i = 0; i < 4; i++) {
		out += char((p_value >> (8 * i)) & 0xFF);
	}
	return out;
}

std::string entry(int64_t p_id, const std::string &p_path) {
	std::string out;
	for (int i = 0; i < 8; i++) {
		out += char((uint64_t(p_id) >> (8 * i)) & 0xFF);
	}
	return out + le32(uint32_t(p_path.size())) + p_path;
}

// Restores the table's entries around each test.
class ResourceUIDTest : public ResourceProjectTest {
protected:
	void SetUp() override {
		ResourceProjectTest::SetUp();
		uids()->enable_path_lookup();
	}
	void TearDown() override {
		for (ResourceUID::ID id : {1, 2, 7, 34, 500}) {
			if (uids()->has_id(id)) {
				uids()->remove_id(id);
			}
		}
		ResourceProjectTest::TearDown();
	}
};

TEST(ResourceUIDText, ConvertsBothWays) {
	const struct {
		int64_t id;
		const char *text;
	} cases[] = {{0, "uid://a"},   {24, "uid://y"},	   {25, "uid://0"},			{33, "uid://8"},
				 {34, "uid://ba"}, {1155, "uid://88"}, {-1, "uid://<invalid>"}, {-5, "uid://<invalid>"}};
	for (const auto &c : cases) {
		EXPECT_EQ(uids()->id_to_text(c.id), c.text) << c.id;
		if (c.id >= 0) {
			EXPECT_EQ(uids()->text_to_id(c.text), c.id);
		}
	}
	for (int64_t id : {INT64_MAX, int64_t(1) << 40, int64_t(123456789)}) {
		EXPECT_EQ(uids()->text_to_id(uids()->id_to_text(id)), id);
	}
}

TEST(ResourceUIDText, ParserEdges) {
	const struct {
		const char *text;
		int64_t id;
	} cases[] = {{"uid://", 0}, {"uid://<invalid>", -1}, {"UID://a", -1}, {"uid://A", -1}, {"res://a", -1},
				 {"", -1},		{"uid://z", 25},		 {"uid://9", 34}};
	for (const auto &c : cases) {
		EXPECT_EQ(uids()->text_to_id(c.text), c.id) << c.text;
	}
	EXPECT_GE(uids()->text_to_id("uid://88888888888888888888"), 0) << "wraps and drops the top bit";
}

TEST_F(ResourceUIDTest, TableOperationsAndTheirErrors) {
	ErrorCapture capture;
	uids()->add_id(7, "res://a.res");
	uids()->add_id(7, "res://b.res");
	EXPECT_EQ(uids()->get_id_path(7), "res://a.res");
	uids()->set_id(7, "res://c.res");
	EXPECT_EQ(uids()->get_id_path(7), "res://c.res");
	EXPECT_EQ(uids()->lookup_path_id("res://c.res"), 7);
	EXPECT_EQ(ResourceUID::path_to_uid("res://c.res"), "uid://h");
	EXPECT_EQ(ResourceUID::path_to_uid("res://none.res"), "res://none.res");
	EXPECT_EQ(ResourceUID::ensure_path("uid://h"), "res://c.res");
	uids()->set_id(2, "res://x.res");
	uids()->remove_id(2);
	EXPECT_EQ(uids()->get_id_path(-1), "");
	EXPECT_EQ(ResourceUID::ensure_path("res://plain"), "res://plain");
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 4u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(capture.get_errors()[1].error, "Condition \"!unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(capture.get_errors()[2].error, "Condition \"!unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(shown[3], "Invalid UID.");
	capture.clear();
	EXPECT_EQ(uids()->get_id_path(500), "");
	ASSERT_EQ(capture.get_shown_errors().size(), 1u) << "the table is populated after add_id";
	EXPECT_EQ(capture.get_shown_errors()[0], "Unrecognized UID: \"uid://oy\".");
}

TEST_F(ResourceUIDTest, CreatedIdsAreFreshAndPathIdsDeterministic) {
	const ResourceUID::ID random = uids()->create_id();
	EXPECT_GE(random, 0);
	EXPECT_FALSE(uids()->has_id(random));
	write_file("tex.png", "pixels");
	const ResourceUID::ID first = uids()->create_id_for_path("res://tex.png");
	EXPECT_GE(first, 0);
	EXPECT_EQ(uids()->create_id_for_path("res://tex.png"), first);
	write_file("tex.png", "other pixels");
	EXPECT_NE(uids()->create_id_for_path("res://tex.png"), first);
}

TEST_F(ResourceUIDTest, LoadsTheCacheFile) {
	uids()->add_id(500, "res://kept.res");
	EXPECT_EQ(uids()->load_from_cache(true), ERR_CANT_OPEN);
	EXPECT_TRUE(uids()->has_id(500));

	write_file(".zorva/uid_cache.bin", le32(3) + entry(1, "res://one.tres") + entry(34, "res://two.tres") +
											   entry(1, "res://again.tres") + "trailing");
	ASSERT_EQ(uids()->load_from_cache(false), OK);
	EXPECT_EQ(uids()->get_id_path(1), "res://again.tres");
	EXPECT_EQ(uids()->lookup_path_id("res://two.tres"), 34);
	EXPECT_EQ(ResourceUID::uid_to_path("uid://ba"), "res://two.tres");
	EXPECT_TRUE(uids()->has_id(500));
	ASSERT_EQ(uids()->load_from_cache(true), OK);
	EXPECT_FALSE(uids()->has_id(500));
}

TEST_F(ResourceUIDTest, CorruptCacheFilesAreRefused) {
	const struct {
		std::string bytes;
		const char *error;
	} cases[] = {
			// A count the file cannot hold is refused before anything is read.
			{le32(3) + entry(1, "res://a") + entry(2, "res://b"), nullptr},
			{le32(0xFFFFFFFF), nullptr},
			{le32(1) + entry(1, "").substr(0, 8) + le32(0x80000000u),
			 "Condition \"c.cs.size() != len + 1\" is true. Returning: ERR_FILE_CORRUPT"},
			// A path length beyond the file's end is refused before allocating.
			{le32(1) + entry(1, "").substr(0, 8) + le32(0x7FFFFFF0u),
			 "Condition \"c.cs.size() != len + 1\" is true. Returning: ERR_FILE_CORRUPT"},
	};
	for (const auto &c : cases) {
		write_file(".zorva/uid_cache.bin", c.bytes);
		ErrorCapture capture;
		EXPECT_EQ(uids()->load_from_cache(true), ERR_FILE_CORRUPT);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		if (c.error) {
			EXPECT_EQ(capture.get_errors()[0].error, c.error);
		} else {
			EXPECT_EQ(capture.get_shown_errors()[0], "The UID cache's entry count exceeds the file's length.");
		}
	}
}

} // namespace test_resource_uid_local
