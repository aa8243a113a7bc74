#include "core/io/resource.h"

#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_resource_cache_local {

class CacheProbe : public Resource {
	ZVCLASS(CacheProbe, Resource);

public:
	int path_changes = 0;
	void on_path_changed() override { path_changes++; }
};

class ResourceCacheTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() { ClassDB::register_class<CacheProbe>(); }
	static Ref<CacheProbe> make() { return Ref<CacheProbe>(memnew(CacheProbe)); }
};

TEST_F(ResourceCacheTest, SetPathRegistersAndUnregisters) {
	Ref<CacheProbe> probe = make();
	probe->set_path("res://cache/a.res");
	EXPECT_TRUE(ResourceCache::has("res://cache/a.res"));
	EXPECT_EQ(ResourceCache::get_ref("res://cache/a.res"), Ref<Resource>(probe));
	EXPECT_EQ(probe->path_changes, 1);

	probe->set_path("res://cache/a.res");
	EXPECT_EQ(probe->path_changes, 1) << "the same path changes nothing, not even the hook";

	probe->set_path("");
	EXPECT_FALSE(ResourceCache::has("res://cache/a.res"));
	EXPECT_EQ(probe->get_path(), "");
	EXPECT_EQ(probe->path_changes, 2);
}

TEST_F(ResourceCacheTest, ConflictWithoutTakeOverIsRefused) {
	Ref<CacheProbe> first = make();
	Ref<CacheProbe> second = make();
	first->set_path("res://cache/b.res");
	second->set_path("res://cache/old.res");
	ErrorCapture capture;
	second->set_path("res://cache/b.res");
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "Another resource is loaded from path 'res://cache/b.res' (possible cyclic resource inclusion).");
	EXPECT_EQ(second->get_path(), "");
	EXPECT_FALSE(ResourceCache::has("res://cache/old.res"));
	EXPECT_EQ(first->get_path(), "res://cache/b.res");
	EXPECT_EQ(ResourceCache::get_ref("res://cache/b.res"), Ref<Resource>(first));
}

TEST_F(ResourceCacheTest, TakeOverMovesThePath) {
	Ref<CacheProbe> first = make();
	Ref<CacheProbe> second = make();
	first->set_path("res://cache/c.res");
	second->call("take_over_path", "res://cache/c.res");
	EXPECT_EQ(first->get_path(), "");
	EXPECT_EQ(ResourceCache::get_ref("res://cache/c.res"), Ref<Resource>(second));
}

TEST_F(ResourceCacheTest, DestructionRemovesOnlyItsOwnEntry) {
	Ref<CacheProbe> cached = make();
	cached->set_path("res://cache/d.res");
	{
		Ref<CacheProbe> shadow = make();
		shadow->set_path_cache("res://cache/d.res");
	}
	EXPECT_EQ(ResourceCache::get_ref("res://cache/d.res"), Ref<Resource>(cached));
	cached.unref();
	EXPECT_FALSE(ResourceCache::has("res://cache/d.res"));
	EXPECT_TRUE(ResourceCache::get_ref("res://cache/d.res").is_null());
}

TEST_F(ResourceCacheTest, TranslationRemappedListHoldsLiveMembers) {
	Ref<CacheProbe> probe = make();
	probe->set_translation_remapped(true);
	probe->set_translation_remapped(true);
	List<Ref<Resource>> remapped;
	ResourceCache::get_translation_remapped(&remapped);
	ASSERT_EQ(remapped.size(), 1);
	EXPECT_EQ(remapped.front()->get(), Ref<Resource>(probe));
	remapped.clear();
	probe.unref();
	ResourceCache::get_translation_remapped(&remapped);
	EXPECT_EQ(remapped.size(), 0);
}

TEST_F(ResourceCacheTest, ClearReportsLeaks) {
	// Resources made with memnew and never held: their paths stay cached.
	CacheProbe *leaked[3];
	const int before = ResourceCache::get_cached_resource_count();
	ASSERT_EQ(before, 0);
	for (int i = 0; i < 3; i++) {
		leaked[i] = memnew(CacheProbe);
		leaked[i]->set_path(vformat("res://cache/leak%d.res", i));
	}
	{
		ErrorCapture capture;
		ResourceCache::clear();
		ASSERT_EQ(capture.get_shown_errors().size(), 1u);
		EXPECT_EQ(capture.get_shown_errors()[0], "3 resources still in use at exit (run with --verbose for details).");
		EXPECT_TRUE(capture.get_printed_texts().empty());
	}
	EXPECT_EQ(ResourceCache::get_cached_resource_count(), 0);
	leaked[2]->set_path_cache("");
	leaked[0]->set_path_cache("");
	leaked[1]->set_path_cache("");
	leaked[1]->set_path("res://cache/verbose.res");
	{
		ErrorCapture capture;
		OS::get_singleton()->set_stdout_verbose(true);
		ResourceCache::clear();
		OS::get_singleton()->set_stdout_verbose(false);
		ASSERT_EQ(capture.get_shown_errors().size(), 1u);
		EXPECT_EQ(capture.get_shown_errors()[0], "1 resources still in use at exit.");
		const std::vector<std::string> printed = capture.get_printed_texts();
		ASSERT_FALSE(printed.empty());
		EXPECT_EQ(printed.back(), "Resource still in use: res://cache/verbose.res (CacheProbe)");
	}
	leaked[1]->set_path_cache("");
	for (CacheProbe *probe : leaked) {
		memdelete(probe);
	}
}

} // namespace test_resource_cache_local
