#include "core/io/resource_loader.h"

#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "tests/core/io/resource_probe_format.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace test_resource_loader_threaded_local {

class ResourceLoaderConcurrency : public ResourceProjectTest {
protected:
	WorkerThreadPool *pool = nullptr;
	Ref<ProbeFormatLoader> loader;

	static void SetUpTestSuite() {
		ClassDB::register_class<ProbeResource>();
		ClassDB::register_class<ProbeFormatLoader>();
	}
	void SetUp() override {
		ResourceProjectTest::SetUp();
		Thread::make_main_thread();
		pool = memnew(WorkerThreadPool);
		pool->init(4);
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
	}
	void TearDown() override {
		// Loads still running on the pool end before their loader goes.
		memdelete(pool);
		ResourceLoader::remove_resource_format_loader(loader);
		Thread::release_main_thread();
		ResourceProjectTest::TearDown();
	}
};

TEST_F(ResourceLoaderConcurrency, ManyThreadsLoadingOnePathShareOneLoad) {
	write_file("shared.probe", "value 8\nsleep 30\n");
	constexpr int THREADS = 8;
	std::vector<Ref<Resource>> results(THREADS);
	std::vector<std::thread> threads;
	for (int i = 0; i < THREADS; i++) {
		threads.emplace_back([&results, i] { results[i] = ResourceLoader::load("res://shared.probe"); });
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	ASSERT_TRUE(results[0].is_valid());
	for (const Ref<Resource> &result : results) {
		EXPECT_EQ(result, results[0]);
	}
	EXPECT_EQ(loader->loads, 1);
}

TEST_F(ResourceLoaderConcurrency, BackgroundRequestsAreKeyedByTheRequestedPath) {
	write_file("bg.probe", "value 4\nsleep 10\n");
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://bg.probe"), OK);
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://bg.probe"), OK);
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("bg.probe"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	Error err = FAILED;
	Ref<ProbeResource> first = ResourceLoader::load_threaded_get("res://bg.probe", &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(first->get_value(), 4);
	float progress = 0.0f;
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://bg.probe", &progress),
			  ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(progress, 1.0f);
	EXPECT_EQ(ResourceLoader::load_threaded_get("res://bg.probe"), Ref<Resource>(first));
	EXPECT_TRUE(ResourceLoader::load_threaded_get("res://bg.probe", &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_EQ(loader->loads, 1);
}

TEST_F(ResourceLoaderConcurrency, ALoadFailingPartWayReportsItsError) {
	write_file("half.probe", "value 1\nsleep 10\nfail\n");
	ErrorCapture capture;
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://half.probe"), OK);
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load_threaded_get("res://half.probe", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_FALSE(ResourceCache::has("res://half.probe"));
}

TEST_F(ResourceLoaderConcurrency, NestedLoadsOnThePoolShareTheirDependencies) {
	write_file("a.probe", "value 1\ndep res://b.probe\n");
	write_file("b.probe", "value 2\ndep res://c.probe\nsleep 5\n");
	write_file("c.probe", "value 3\n");
	for (const char *path : {"res://a.probe", "res://b.probe", "res://c.probe"}) {
		ASSERT_EQ(ResourceLoader::load_threaded_request(path), OK);
	}
	Ref<ProbeResource> a = ResourceLoader::load_threaded_get("res://a.probe");
	Ref<ProbeResource> b = ResourceLoader::load_threaded_get("res://b.probe");
	Ref<ProbeResource> c = ResourceLoader::load_threaded_get("res://c.probe");
	ASSERT_TRUE(a.is_valid() && b.is_valid() && c.is_valid());
	EXPECT_EQ(a->dependency, Ref<Resource>(b));
	EXPECT_EQ(b->dependency, Ref<Resource>(c));
}

TEST_F(ResourceLoaderConcurrency, ASelfDependencyFailsInsteadOfWaitingForever) {
	write_file("self.probe", "value 1\ndep res://self.probe\n");
	ErrorCapture capture;
	Ref<ProbeResource> result = ResourceLoader::load("res://self.probe");
	ASSERT_TRUE(result.is_valid());
	EXPECT_TRUE(result->dependency.is_null());
	write_file("self2.probe", "value 1\ndep res://self2.probe\n");
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://self2.probe"), OK);
	Ref<ProbeResource> on_pool = ResourceLoader::load_threaded_get("res://self2.probe");
	ASSERT_TRUE(on_pool.is_valid());
	EXPECT_TRUE(on_pool->dependency.is_null());
}

TEST_F(ResourceLoaderConcurrency, ChangeConnectionsMadeWhileLoadingArriveOnTheMainThread) {
	write_file("watcher.probe", "value 1\nconnect res://watched.probe\n");
	write_file("watched.probe", "value 2\n");
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://watcher.probe"), OK);
	Ref<ProbeResource> watcher = ResourceLoader::load_threaded_get("res://watcher.probe");
	ASSERT_TRUE(watcher.is_valid());
	EXPECT_EQ(watcher->changes, 1) << "the emission during the load reached the recorded connection";
	Ref<ProbeResource> watched = watcher->dependency;
	ASSERT_TRUE(watched.is_valid());
	watched->emit_changed();
	EXPECT_EQ(watcher->changes, 2) << "the connection was made for real when the load was collected";
	// The references released here are the last: no loading thread still holds one.
}

TEST_F(ResourceLoaderConcurrency, ThreadsCollectingABackgroundLoadRunItOnce) {
	write_file("queued.probe", "value 6\nsleep 20\n");
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://queued.probe"), OK);
	constexpr int THREADS = 6;
	std::vector<Ref<Resource>> results(THREADS);
	std::vector<std::thread> threads;
	for (int i = 0; i < THREADS; i++) {
		threads.emplace_back([&results, i] { results[i] = ResourceLoader::load("res://queued.probe"); });
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	Ref<Resource> requested = ResourceLoader::load_threaded_get("res://queued.probe");
	ASSERT_TRUE(requested.is_valid());
	for (const Ref<Resource> &result : results) {
		EXPECT_EQ(result, requested);
	}
	EXPECT_EQ(loader->loads, 1);
}

TEST_F(ResourceLoaderConcurrency, LoadsWaitingForEachOtherOnTwoThreadsBreakTheCycleOnce) {
	write_file("ping.probe", "value 1\nsleep 20\ndep res://pong.probe\n");
	write_file("pong.probe", "value 2\nsleep 20\ndep res://ping.probe\n");
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://ping.probe"), OK);
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://pong.probe"), OK);
	Ref<ProbeResource> ping = ResourceLoader::load_threaded_get("res://ping.probe");
	Ref<ProbeResource> pong = ResourceLoader::load_threaded_get("res://pong.probe");
	ASSERT_TRUE(ping.is_valid() && pong.is_valid());
	EXPECT_EQ(loader->loads, 2) << "each path loads once";
	EXPECT_NE(ping->dependency.is_null(), pong->dependency.is_null()) << "exactly one wait was given up";
	EXPECT_TRUE(ping->dependency == Ref<Resource>(pong) || pong->dependency == Ref<Resource>(ping));
	// Each holds the other: break the loop so both are freed.
	ping->dependency = Ref<Resource>();
	pong->dependency = Ref<Resource>();
}

} // namespace test_resource_loader_threaded_local
