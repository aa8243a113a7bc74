#include "core/io/resource_loader.h"

#include "core/io/resource_uid.h"
#include "tests/core/io/resource_probe_format.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_resource_loader_local {

class ResourceLoaderTest : public ResourceProjectTest {
protected:
	Ref<ProbeFormatLoader> loader;

	static void SetUpTestSuite() {
		ClassDB::register_class<ProbeResource>();
		ClassDB::register_class<ProbeFormatLoader>();
	}
	void SetUp() override {
		ResourceProjectTest::SetUp();
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
	}
	void TearDown() override {
		ResourceLoader::remove_resource_format_loader(loader);
		ResourceProjectTest::TearDown();
	}
};

TEST_F(ResourceLoaderTest, LoadsThroughTheCacheByMode) {
	write_file("a.probe", "value 3\n");
	Error err = FAILED;
	Ref<ProbeResource> first = ResourceLoader::load("res://a.probe", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(first->get_value(), 3);
	EXPECT_EQ(first->get_path(), "res://a.probe");
	EXPECT_EQ(ResourceLoader::load("a.probe"), Ref<Resource>(first)) << "a relative path names the same resource";
	EXPECT_EQ(loader->loads, 1);

	write_file("a.probe", "value 9\n");
	Ref<ProbeResource> fresh = ResourceLoader::load("res://a.probe", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(fresh.is_valid());
	EXPECT_NE(fresh, first);
	EXPECT_EQ(fresh->get_path(), "res://a.probe");
	EXPECT_EQ(ResourceCache::get_ref("res://a.probe"), Ref<Resource>(first));

	Ref<ProbeResource> replaced = ResourceLoader::load("res://a.probe", "", ResourceFormatLoader::CACHE_MODE_REPLACE);
	EXPECT_EQ(replaced, first) << "replacing copies into the cached object";
	EXPECT_EQ(first->get_value(), 9);
	EXPECT_EQ(loader->loads, 3);
}

TEST_F(ResourceLoaderTest, FailuresReportTheirCause) {
	write_file("bad.probe", "value 1\nfail\n");
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://bad.probe", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_TRUE(ResourceLoader::load("res://x.unknown", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
	EXPECT_TRUE(
			ResourceLoader::load("res://x.unknown", "Texture", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Failed loading resource: res://bad.probe.");
	EXPECT_EQ(shown[1], "No loader found for resource: res://x.unknown (expected type: unknown)");
	EXPECT_EQ(shown[2], "No loader found for resource: res://x.unknown (expected type: Texture)");
}

TEST_F(ResourceLoaderTest, LocalisesPaths) {
	const struct {
		const char *in;
		const char *out;
	} cases[] = {{"icons/a.png", "res://icons/a.png"},
				 {"res://a/./b//c.png", "res://a/b/c.png"},
				 {"a\\b.png", "res://a/b.png"}};
	for (const auto &c : cases) {
		EXPECT_EQ(ResourceLoader::localize_resource_path(c.in), c.out) << c.in;
	}
	const String inside = String::from_utf8(path_of("sub/x.probe").string().c_str());
	EXPECT_EQ(ResourceLoader::localize_resource_path(inside), "res://sub/x.probe");
}

TEST_F(ResourceLoaderTest, LoadsThroughUidsAndRemapFiles) {
	write_file("real.probe", "value 5\n");
	write_file("alias.probe.remap", "[remap]\npath=\"res://real.probe\"\n");
	write_file("other.probe.remap", "[remap]\nimporter=\"x\"\npath=\"res://real.probe\"\n");
	EXPECT_EQ(ResourceLoader::_path_remap("res://alias.probe"), "res://real.probe");
	EXPECT_EQ(ResourceLoader::_path_remap("res://other.probe"), "res://other.probe")
			<< "only a first assignment to path redirects";
	Ref<ProbeResource> aliased = ResourceLoader::load("res://alias.probe");
	ASSERT_TRUE(aliased.is_valid());
	EXPECT_EQ(aliased->get_value(), 5);
	EXPECT_EQ(aliased->get_path(), "res://alias.probe");

	ResourceUID *uids = ResourceUID::get_singleton();
	const ResourceUID::ID id = uids->create_id();
	uids->add_id(id, "res://real.probe");
	Ref<ProbeResource> by_uid = ResourceLoader::load(uids->id_to_text(id));
	ASSERT_TRUE(by_uid.is_valid());
	EXPECT_EQ(by_uid->get_path(), "res://real.probe");
	EXPECT_EQ(ResourceLoader::load("res://real.probe"), Ref<Resource>(by_uid));
	uids->remove_id(id);

	write_file("broken.probe.remap", "[remap\n");
	ErrorCapture capture;
	EXPECT_EQ(ResourceLoader::_path_remap("res://broken.probe"), "res://broken.probe");
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0].rfind("Parse error: res://broken.probe.remap:", 0), 0u);
}

TEST_F(ResourceLoaderTest, QueriesWithoutLoading) {
	write_file("q.probe", "value 1\ndep res://d.probe\n");
	EXPECT_TRUE(ResourceLoader::exists("res://q.probe"));
	EXPECT_FALSE(ResourceLoader::exists("res://none.probe"));
	EXPECT_FALSE(ResourceLoader::exists("res://q.other"));
	EXPECT_EQ(ResourceLoader::get_resource_type("res://q.probe"), "ProbeResource");
	List<String> dependencies;
	ResourceLoader::get_dependencies("res://q.probe", &dependencies);
	ASSERT_EQ(dependencies.size(), 1);
	EXPECT_EQ(dependencies.front()->get(), "res://d.probe");
	EXPECT_EQ(loader->loads, 0);

	Ref<ProbeResource> cached(memnew(ProbeResource));
	cached->set_path("res://gone.probe");
	EXPECT_TRUE(ResourceLoader::exists("res://gone.probe")) << "a cached resource exists without its file";
}

TEST_F(ResourceLoaderTest, LoaderTableOrderAndLimits) {
	Ref<ProbeFormatLoader> front;
	front.instantiate();
	ResourceLoader::add_resource_format_loader(front, true);
	write_file("f.probe", "value 1\n");
	ResourceLoader::load("res://f.probe");
	EXPECT_EQ(front->loads, 1);
	EXPECT_EQ(loader->loads, 0);
	ResourceLoader::remove_resource_format_loader(front);

	ErrorCapture capture;
	ResourceLoader::remove_resource_format_loader(front);
	ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader>());
	std::vector<Ref<ResourceFormatLoader>> extra;
	for (int i = 0; i < ResourceLoader::MAX_LOADERS; i++) {
		extra.push_back(Ref<ResourceFormatLoader>(memnew(ResourceFormatLoader)));
		ResourceLoader::add_resource_format_loader(extra.back());
	}
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_GE(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"i >= loader_count\" is true.");
	EXPECT_EQ(errors[1].error, "Condition \"p_format_loader.is_null()\" is true.");
	EXPECT_EQ(errors.back().error, "Condition \"loader_count >= MAX_LOADERS\" is true.");
	for (const Ref<ResourceFormatLoader> &added : extra) {
		ResourceLoader::remove_resource_format_loader(added);
	}
}

TEST_F(ResourceLoaderTest, FormatLoaderBaseDefaults) {
	class ExtLoader : public ResourceFormatLoader {
	public:
		void get_recognized_extensions(List<String> *p_extensions) const override {
			p_extensions->push_back("png");
			p_extensions->push_back(".JPG");
			p_extensions->push_back("tar.gz");
		}
	};
	ExtLoader ext;
	const struct {
		const char *path;
		bool recognised;
	} cases[] = {{"a/b.PNG", true}, {"a/b.jpg", true}, {"a/bpng", false}, {"png", false}, {"x.tar.gz", true}};
	for (const auto &c : cases) {
		EXPECT_EQ(ext.recognize_path(c.path), c.recognised) << c.path;
	}
	EXPECT_FALSE(ext.recognize_path("a.png", "Texture")) << "a typed query needs handles_type";

	Ref<ResourceFormatLoader> plain(memnew(ResourceFormatLoader));
	write_file("u.probe.uid", "uid://ba\n");
	write_file("e.probe.uid", "\n");
	EXPECT_EQ(plain->get_resource_uid("res://u.probe"), 34);
	EXPECT_EQ(plain->get_resource_uid("res://e.probe"), -1);
	EXPECT_EQ(plain->get_resource_uid("res://none.probe"), -1);
	EXPECT_EQ(plain->rename_dependencies("res://u.probe", HashMap<String, String>()), OK);
	EXPECT_TRUE(plain->exists("res://u.probe.uid"));
}

} // namespace test_resource_loader_local
