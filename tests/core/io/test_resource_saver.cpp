#include "core/io/resource_saver.h"

#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_resource_saver_local {

// Accepts ".sav" paths and answers with a fixed result, remembering the path
// the resource had while it was saved.
class FixedSaver : public ResourceFormatSaver {
public:
	Error result = OK;
	int calls = 0;
	String path_during_save;

	Error save(const Ref<Resource> &p_resource, const String &, uint32_t) override {
		calls++;
		path_during_save = p_resource->get_path();
		return result;
	}
	bool recognize(const Ref<Resource> &) const override { return true; }
	void get_recognized_extensions(const Ref<Resource> &, List<String> *p_extensions) const override {
		p_extensions->push_back("sav");
	}
};

class ResourceSaverTest : public ResourceProjectTest {
protected:
	Ref<FixedSaver> first;
	Ref<FixedSaver> second;

	void SetUp() override {
		ResourceProjectTest::SetUp();
		first = Ref<FixedSaver>(memnew(FixedSaver));
		second = Ref<FixedSaver>(memnew(FixedSaver));
		ResourceSaver::add_resource_format_saver(first);
		ResourceSaver::add_resource_format_saver(second);
	}
	void TearDown() override {
		ResourceSaver::remove_resource_format_saver(first);
		ResourceSaver::remove_resource_format_saver(second);
		ResourceProjectTest::TearDown();
	}
};

TEST_F(ResourceSaverTest, TriesSaversInOrderAndReturnsTheLastError) {
	Ref<Resource> resource(memnew(Resource));
	first->result = ERR_FILE_CANT_WRITE;
	EXPECT_EQ(ResourceSaver::save(resource, "res://a.sav"), OK);
	EXPECT_EQ(second->calls, 1);
	second->result = ERR_BUSY;
	EXPECT_EQ(ResourceSaver::save(resource, "res://a.sav"), ERR_BUSY);
	EXPECT_EQ(ResourceSaver::save(resource, "res://a.other"), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(ResourceSaver::set_uid("res://a.sav", 5), ERR_FILE_UNRECOGNIZED);
}

TEST_F(ResourceSaverTest, PathsAndTheirErrors) {
	Ref<Resource> resource(memnew(Resource));
	ErrorCapture capture;
	EXPECT_EQ(ResourceSaver::save(Ref<Resource>(), "res://x.sav"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(ResourceSaver::save(resource), ERR_INVALID_PARAMETER);
	EXPECT_EQ(ResourceSaver::set_uid("", 1), ERR_INVALID_PARAMETER);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Can't save empty resource to path 'res://x.sav'.");
	EXPECT_EQ(shown[1], "Can't save resource to empty path. Provide non-empty path or a Resource with non-empty "
						"resource_path.");
	EXPECT_EQ(shown[2], "Can't update UID to empty path. Provide non-empty path.");
	resource->set_path("res://own.sav");
	EXPECT_EQ(ResourceSaver::save(resource), OK);
}

TEST_F(ResourceSaverTest, ChangePathHoldsOnlyDuringTheSaveAndAFailureRestoresIt) {
	Ref<Resource> resource(memnew(Resource));
	resource->set_path("res://old.sav");
	first->result = ERR_FILE_CANT_WRITE;
	second->result = ERR_FILE_CANT_WRITE;
	EXPECT_EQ(ResourceSaver::save(resource, "res://new.sav", ResourceSaver::FLAG_CHANGE_PATH), ERR_FILE_CANT_WRITE);
	EXPECT_EQ(first->path_during_save, "res://new.sav");
	EXPECT_EQ(resource->get_path(), "res://old.sav") << "a failed save leaves the resource's path as it was";
	EXPECT_TRUE(ResourceCache::has("res://old.sav"));
}

TEST_F(ResourceSaverTest, BaseRecognisesWholeExtensionsIgnoringCase) {
	Ref<Resource> resource(memnew(Resource));
	EXPECT_TRUE(first->recognize_path(resource, "res://a.SAV"));
	EXPECT_FALSE(first->recognize_path(resource, "res://a.sav.bak"));
	ResourceFormatSaver plain;
	EXPECT_EQ(plain.save(resource, "res://a.sav"), ERR_METHOD_NOT_FOUND);
	EXPECT_FALSE(plain.recognize(resource));
}

} // namespace test_resource_saver_local
