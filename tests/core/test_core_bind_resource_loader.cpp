#include "core/core_bind_resource_loader.h"

#include "core/io/resource_loader.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/thread.h"
#include "tests/core/io/resource_probe_format.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace test_core_bind_resource_loader_local {

template <typename T>
Variant as_variant(const Ref<T> &p_ref) {
	return Variant(static_cast<const Object *>(p_ref.ptr()));
}

// Recognises ".svg" and ".zv" files without loading anything.
class ListingFormatLoader : public ResourceFormatLoader {
	ZVCLASS(ListingFormatLoader, ResourceFormatLoader);

public:
	void get_recognized_extensions(List<String> *p_extensions) const override {
		p_extensions->push_back("svg");
		p_extensions->push_back("zv");
	}
};

// The script-facing loader over a temporary project with the probe format; a
// worker pool runs the threaded requests.
class CoreBindResourceLoaderConcurrency : public ResourceProjectTest {
protected:
	WorkerThreadPool *pool = nullptr;
	Ref<ProbeFormatLoader> probe;
	CoreBind::ResourceLoader *loader = nullptr;

	static void SetUpTestSuite() {
		if (!ClassDB::class_exists("ProbeResource")) {
			ClassDB::register_class<ProbeResource>();
			ClassDB::register_class<ProbeFormatLoader>();
		}
	}
	void SetUp() override {
		ResourceProjectTest::SetUp();
		Thread::make_main_thread();
		pool = memnew(WorkerThreadPool);
		pool->init(2);
		probe.instantiate();
		ResourceLoader::add_resource_format_loader(probe);
		loader = memnew(CoreBind::ResourceLoader);
	}
	void TearDown() override {
		memdelete(loader);
		memdelete(pool);
		ResourceLoader::remove_resource_format_loader(probe);
		Thread::release_main_thread();
		ResourceProjectTest::TearDown();
	}

	Variant call(const char *p_method, std::initializer_list<Variant> p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		Variant result = loader->callp(p_method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
		return result;
	}
	int probe_value(const Variant &p_resource) {
		ProbeResource *resource = Object::cast_to<ProbeResource>(p_resource.get_validated_object());
		return resource ? resource->get_value() : -1;
	}
};

TEST_F(CoreBindResourceLoaderConcurrency, LoadReportsThePathAsPassed) {
	write_file("five.probe", "value 5\n");
	EXPECT_EQ(probe_value(call("load", {"res://five.probe"})), 5);
	EXPECT_EQ(probe_value(call("load", {"five.probe", "", CoreBind::ResourceLoader::CACHE_MODE_IGNORE})), 5);
	ErrorCapture capture;
	EXPECT_EQ(call("load", {"res://broken/../missing.probe"}).get_validated_object(), nullptr);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back().message, "Error loading resource: 'res://broken/../missing.probe'.");
}

TEST_F(CoreBindResourceLoaderConcurrency, ThreadedRequestStatusAndCollect) {
	write_file("slow.probe", "value 9\nsleep 20\n");
	Array progress;
	EXPECT_EQ(int(call("load_threaded_get_status", {"res://slow.probe", progress})),
			  CoreBind::ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	ASSERT_EQ(progress.size(), 1);
	EXPECT_EQ(progress[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(progress[0]), 0.0);

	EXPECT_EQ(Error(int(call("load_threaded_request", {"res://slow.probe"}))), OK);
	EXPECT_EQ(Error(int(call("load_threaded_request", {"res://slow.probe"}))), OK);
	const int status = call("load_threaded_get_status", {"res://slow.probe"});
	EXPECT_TRUE(status == CoreBind::ResourceLoader::THREAD_LOAD_IN_PROGRESS ||
				status == CoreBind::ResourceLoader::THREAD_LOAD_LOADED);
	const Variant first = call("load_threaded_get", {"res://slow.probe"});
	EXPECT_EQ(probe_value(first), 9);
	EXPECT_EQ(int(call("load_threaded_get_status", {"res://slow.probe", progress})),
			  CoreBind::ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(double(progress[0]), 1.0);
	EXPECT_EQ(call("load_threaded_get", {"res://slow.probe"}).get_validated_object(), first.get_validated_object());
	EXPECT_EQ(int(call("load_threaded_get_status", {"res://slow.probe"})),
			  CoreBind::ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	EXPECT_EQ(call("load_threaded_get", {"res://slow.probe"}).get_validated_object(), nullptr);
}

TEST_F(CoreBindResourceLoaderConcurrency, CacheUidAndDependencyQueries) {
	write_file("base.probe", "value 1\n");
	write_file("user.probe", "dep res://base.probe\nvalue 2\n");
	const Variant held = call("load", {"res://user.probe"});
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
			{"has_cached", {"res://user.probe"}, true},
			{"has_cached", {"user.probe"}, true},
			{"has_cached", {"res://other.probe"}, false},
			{"exists", {"res://base.probe"}, true},
			{"exists", {"res://nothing.probe"}, false},
			{"get_resource_uid", {"res://user.probe"}, int64_t(-1)},
			{"get_dependencies", {"res://user.probe"}, Vector<String>{"res://base.probe"}},
	};
	for (const auto &c : cases) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		const Variant result = loader->callp(c.method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(String(result), String(c.expected)) << c.method << " " << String(c.args[0]).utf8().get_data();
	}
	EXPECT_TRUE(Vector<String>(call("get_recognized_extensions_for_type", {"ProbeResource"})).has("probe"));
	EXPECT_EQ(call("get_cached_ref", {"res://user.probe"}).get_validated_object(), held.get_validated_object());
	EXPECT_EQ(call("get_cached_ref", {"res://other.probe"}).get_validated_object(), nullptr);
}

TEST_F(CoreBindResourceLoaderConcurrency, DirectoryListingNamesLoadableEntries) {
	for (const char *file : {"icon.svg", "icon.svg.import", "main.zvc", "main.zv.uid", "notes.txt", "x.probe.remap"}) {
		write_file(std::string("listing/") + file, "");
	}
	std::filesystem::create_directories(path_of("listing/scenes"));
	Ref<ListingFormatLoader> listing(memnew(ListingFormatLoader));
	call("add_resource_format_loader", {as_variant(listing)});
	const Vector<String> names = call("list_directory", {"res://listing"});
	call("remove_resource_format_loader", {as_variant(listing)});
	EXPECT_EQ(names, (Vector<String>{"icon.svg", "main.zv", "scenes/", "x.probe"}));
	EXPECT_TRUE(Vector<String>(call("list_directory", {"res://no_such_dir"})).is_empty());
}

TEST_F(CoreBindResourceLoaderConcurrency, FormatLoaderRegistration) {
	Ref<ListingFormatLoader> listing(memnew(ListingFormatLoader));
	call("add_resource_format_loader", {as_variant(listing), true});
	const Vector<String> extensions = call("get_recognized_extensions_for_type", {""});
	call("remove_resource_format_loader", {as_variant(listing)});
	ASSERT_GE(extensions.size(), 2);
	EXPECT_EQ(extensions[0], "svg");
	EXPECT_EQ(extensions[1], "zv");

	ErrorCapture capture;
	call("add_resource_format_loader", {Variant()});
	call("remove_resource_format_loader", {as_variant(Ref<RefCounted>(memnew(RefCounted)))});
	call("remove_resource_format_loader", {as_variant(listing)});
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Required object \"rp_format_loader\" is null.");
	EXPECT_EQ(shown[1], "Required object \"rp_format_loader\" is null.");
	EXPECT_NE(capture.get_errors()[2].error.find("i >= loader_count"), std::string::npos);
}

} // namespace test_core_bind_resource_loader_local
