#include "core/io/resource.h"

#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace test_resource_local {

// A resource with one stored property, counting its "changed" emissions.
class ResProbe : public Resource {
	ZVCLASS(ResProbe, Resource);

	int value = 0;

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_value", &ResProbe::set_value);
		ClassDB::bind_method("get_value", &ResProbe::get_value);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}

public:
	int changes = 0;
	int resets = 0;
	int path_changes = 0;

	void set_value(int p_value) {
		value = p_value;
		emit_changed();
	}
	int get_value() const { return value; }
	void on_changed() { changes++; }
	void reset_state() override {
		resets++;
		value = 0;
	}
	void on_path_changed() override { path_changes++; }
	void batch(int p_count) {
		block_changed_signal();
		for (int i = 0; i < p_count; i++) {
			emit_changed();
		}
		unblock_changed_signal();
	}
};

class ResOther : public Resource {
	ZVCLASS(ResOther, Resource);
};

class ResourceTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		Thread::make_main_thread();
		ClassDB::register_class<ResProbe>();
		ClassDB::register_class<ResOther>();
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }

	static Ref<ResProbe> make_probe() {
		Ref<ResProbe> probe(memnew(ResProbe));
		probe->connect_changed(callable_mp(probe.ptr(), &ResProbe::on_changed));
		return probe;
	}
};

TEST_F(ResourceTest, IsBuiltInByPathForm) {
	const struct {
		const char *path;
		bool built_in;
	} cases[] = {
			{"", true},
			{"res://a.tres::Sub_1", true},
			{"local://3", true},
			{"res://a.tres", false},
			{"user://b.res", false},
	};
	Ref<ResProbe> probe(memnew(ResProbe));
	for (const auto &c : cases) {
		probe->set_path_cache(c.path);
		EXPECT_EQ(probe->is_built_in(), c.built_in) << c.path;
	}
}

TEST_F(ResourceTest, SetNameEmitsEvenWhenUnchanged) {
	Ref<ResProbe> probe = make_probe();
	probe->set_name("n");
	probe->set_name("n");
	EXPECT_EQ(probe->changes, 2);
}

TEST_F(ResourceTest, ConnectChangedConnectsOnceUnlessReferenceCounted) {
	Ref<ResProbe> probe(memnew(ResProbe));
	const Callable callable = callable_mp(probe.ptr(), &ResProbe::on_changed);
	probe->connect_changed(callable);
	probe->connect_changed(callable);
	probe->emit_changed();
	EXPECT_EQ(probe->changes, 1);

	probe->disconnect_changed(callable);
	probe->emit_changed();
	EXPECT_EQ(probe->changes, 1);

	probe->connect_changed(callable, Object::CONNECT_REFERENCE_COUNTED);
	probe->connect_changed(callable, Object::CONNECT_REFERENCE_COUNTED);
	probe->disconnect_changed(callable);
	probe->emit_changed();
	EXPECT_EQ(probe->changes, 2) << "one of the two counted connections remains";
}

TEST_F(ResourceTest, BlockedGateEmitsOnceOnUnblockAndOnlyWhenChanged) {
	Ref<ResProbe> probe = make_probe();
	probe->batch(3);
	EXPECT_EQ(probe->changes, 1);
	probe->batch(0);
	EXPECT_EQ(probe->changes, 1);
}

TEST_F(ResourceTest, SceneUniqueIdsUseTheAlphabetAndFollowTheSeed) {
	Resource::seed_unique_id_generator(1234);
	const String first = Resource::generate_scene_unique_id();
	const String second = Resource::generate_scene_unique_id();
	Resource::seed_unique_id_generator(1234);
	EXPECT_EQ(Resource::generate_scene_unique_id(), first);
	EXPECT_EQ(Resource::generate_scene_unique_id(), second);
	EXPECT_NE(first, second);
	for (int i = 0; i < 200; i++) {
		const String id = Resource::generate_scene_unique_id();
		ASSERT_EQ(id.length(), 5);
		for (int c = 0; c < id.length(); c++) {
			const char32_t ch = id[c];
			EXPECT_TRUE((ch >= 'a' && ch <= 'y') || (ch >= '0' && ch <= '8')) << id.utf8().get_data();
		}
	}
}

TEST_F(ResourceTest, SceneUniqueIdGoldenSequence) {
	// PCG32 on the stream 1442695040888963407, seeded with 42: pins the id text
	// the savers write, so files saved twice with the same seed stay identical.
	Resource::seed_unique_id_generator(42);
	std::string ids;
	for (int i = 0; i < 3; i++) {
		ids += Resource::generate_scene_unique_id().utf8().get_data();
		ids += ' ';
	}
	EXPECT_EQ(ids, "r7mx3 mg8ri cv0qn ");
}

TEST(ResourceIdConcurrency, SeedZeroMeansUnseededPerThread) {
	// Threads' generators are independent; a zero seed makes the next draw seed from the clock.
	std::set<std::string> seen;
	for (int i = 0; i < 2; i++) {
		std::thread worker([&seen] {
			Resource::seed_unique_id_generator(0);
			seen.insert(Resource::generate_scene_unique_id().utf8().get_data());
		});
		worker.join();
		Resource::seed_unique_id_generator(0);
		seen.insert(Resource::generate_scene_unique_id().utf8().get_data());
	}
	Resource::seed_unique_id_generator(0);
	EXPECT_GE(seen.size(), 3u);
}

TEST_F(ResourceTest, InvalidSceneUniqueIdIsReplacedAndReported) {
	Ref<ResProbe> probe = make_probe();
	ErrorCapture capture;
	probe->set_scene_unique_id("bad-id");
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "The scene unique ID must contain only letters, numbers, and underscores.");
	EXPECT_EQ(probe->get_scene_unique_id().length(), 5);
	probe->set_scene_unique_id("");
	EXPECT_EQ(probe->get_scene_unique_id(), "");
	probe->set_scene_unique_id("Sub_12");
	EXPECT_EQ(probe->get_scene_unique_id(), "Sub_12");
	EXPECT_EQ(probe->changes, 0);
}

TEST_F(ResourceTest, CopyFromCopiesStoredPropertiesOnly) {
	Ref<ResProbe> source(memnew(ResProbe));
	source->set_value(7);
	source->set_name("src");
	source->set_local_to_scene(true);
	source->set_scene_unique_id("abc");
	source->set_path_cache("res://src.res");

	Ref<ResProbe> target = make_probe();
	target->set_value(3);
	target->changes = 0;
	EXPECT_EQ(target->copy_from(source), OK);
	EXPECT_EQ(target->get_value(), 7);
	EXPECT_EQ(target->get_name(), "src");
	EXPECT_TRUE(target->is_local_to_scene());
	EXPECT_EQ(target->get_path(), "");
	EXPECT_EQ(target->get_scene_unique_id(), "");
	EXPECT_EQ(target->resets, 1);
	EXPECT_EQ(target->changes, 1) << "several property changes emit once";
}

TEST_F(ResourceTest, CopyFromRefusesNullAndOtherClasses) {
	Ref<ResProbe> target(memnew(ResProbe));
	target->set_value(3);
	Ref<ResOther> other(memnew(ResOther));
	EXPECT_EQ(target->copy_from(other), ERR_INVALID_PARAMETER);
	EXPECT_EQ(target->get_value(), 3);
	EXPECT_EQ(target->resets, 0);

	ErrorCapture capture;
	EXPECT_EQ(target->copy_from(Ref<Resource>()), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(ResourceTest, ToStringShowsNameAndPath) {
	Ref<ResProbe> probe(memnew(ResProbe));
	probe->set_path_cache("res://x.res");
	EXPECT_TRUE(probe->to_string().begins_with("(res://x.res):<ResProbe#"));
	probe->set_name("hero");
	EXPECT_TRUE(probe->to_string().begins_with("hero (res://x.res):"));
}

TEST_F(ResourceTest, ScriptInterface) {
	EXPECT_TRUE(ClassDB::has_signal("Resource", "changed"));
	EXPECT_TRUE(ClassDB::has_signal("Resource", "setup_local_to_scene_requested"));
	EXPECT_EQ(ClassDB::get_integer_constant("Resource", "DEEP_DUPLICATE_ALL"), 2);
	Ref<ResProbe> probe(memnew(ResProbe));
	probe->call("set_id_for_path", "res://a", "x");
	EXPECT_EQ(String(probe->call("get_id_for_path", "res://a")), "");
	probe->set("resource_name", "n");
	EXPECT_EQ(probe->get_name(), "n");

	List<PropertyInfo> properties;
	ClassDB::get_property_list("Resource", &properties, true);
	std::string listed;
	for (const PropertyInfo &property : properties) {
		listed += std::string(property.name.utf8().get_data()) + ":" + std::to_string(property.usage) + " ";
	}
	EXPECT_EQ(listed, "Resource:64 resource_local_to_scene:6 resource_path:4 resource_name:6 "
					  "resource_scene_unique_id:0 ");
}

// Logs the signal a resource emits before its local-scene hook.
class ResHookSignalSink : public Object {
public:
	std::vector<std::string> *calls = nullptr;
	void on_requested() { calls->push_back("signal"); }
};

// The four hooks reach a script, and a native extension's implementation of
// _get_rid; without either, get_rid answers the empty RID.
TEST(ResourceHooks, ScriptsAndExtensionsAnswerTheHooks) {
	Ref<Resource> plain(memnew(Resource));
	EXPECT_FALSE(plain->get_rid().is_valid());

	Ref<TableScript> script;
	script.instantiate();
	std::vector<std::string> calls;
	for (const char *hook : {"_reset_state", "_set_path_cache", "_setup_local_to_scene"}) {
		script->methods[StringName(hook)] = {[hook, &calls](TableScriptInstance &, const Variant **p_args, int p_count,
															Callable::CallError &r_error) {
												 std::string call = hook;
												 for (int i = 0; i < p_count; i++) {
													 call += " " +
															 std::string(p_args[i]->stringify().utf8().get_data());
												 }
												 calls.push_back(call);
												 r_error.error = Callable::CallError::CALL_OK;
												 return Variant();
											 },
											 0, false};
	}
	script->answer("_get_rid", RID::from_uint64(42));
	Ref<Resource> scripted(memnew(Resource));
	scripted->set_script(Variant(script.ptr()));
	ResHookSignalSink sink;
	sink.calls = &calls;
	scripted->connect("setup_local_to_scene_requested", callable_mp(&sink, &ResHookSignalSink::on_requested));
	scripted->reset_state();
	scripted->set_path_cache("res://cached.res");
	scripted->setup_local_to_scene();
	EXPECT_EQ(scripted->get_path(), "res://cached.res");
	EXPECT_EQ(scripted->get_rid(), RID::from_uint64(42));
	EXPECT_EQ(calls, (std::vector<std::string>{"_reset_state", "_set_path_cache res://cached.res", "signal",
											   "_setup_local_to_scene"}));

	ScriptTestLibrary library;
	library.implementations[StringName("_get_rid")] = [](const void *const *, void *r_ret) {
		*static_cast<RID *>(r_ret) = RID::from_uint64(7);
	};
	Ref<Resource> extended(memnew(Resource));
	library.attach(extended.ptr());
	EXPECT_EQ(extended->get_rid(), RID::from_uint64(7));
	extended->reset_state();
	extended->reset_state();
	EXPECT_EQ(library.lookups.size(), 2u) << "each hook is looked up once per object";
	ScriptTestLibrary::detach(extended.ptr());
}

} // namespace test_resource_local
