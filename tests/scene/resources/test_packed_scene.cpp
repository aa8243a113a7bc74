#include "scene/resources/packed_scene.h"

#include "core/io/resource_format_binary.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/core/io/table_resource.h"
#include "tests/scene/resources/sample_scene_state.h"
#include "tests/scene/scene_types_registration.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace test_packed_scene_local {

using sample_scene_state::ints;
using sample_scene_state::SampleScene;
using sample_scene_state::text;

class SceneProbeA : public TableResource {
	ZVCLASS(SceneProbeA, TableResource);
};

class SceneProbeB : public TableResource {
	ZVCLASS(SceneProbeB, TableResource);
};

class SceneProbeC : public TableResource {
	ZVCLASS(SceneProbeC, TableResource);
};

// Scene files in a temporary project, with the binary format's loader and saver.
class PackedSceneTest : public ResourceProjectTest {
protected:
	static void SetUpTestSuite() {
		register_scene_types_on_main_thread();
		register_table_resource<SceneProbeA>();
		register_table_resource<SceneProbeB>();
		register_table_resource<SceneProbeC>();
	}

	template <typename T>
	Ref<T> saved_probe(const char *p_path) {
		Ref<T> probe(memnew(T));
		probe->values["x"] = int64_t(1);
		EXPECT_EQ(ResourceSaver::save(probe, p_path), OK);
		probe->set_path(p_path);
		return probe;
	}
};

Ref<PackedScene> scene_with_state(const Ref<SceneState> &p_state) {
	Ref<PackedScene> scene;
	scene.instantiate();
	scene->get_state()->copy_from(p_state);
	return scene;
}

TEST_F(PackedSceneTest, NewScenesOwnOneEmptyStateEach) {
	Ref<PackedScene> a;
	a.instantiate();
	Ref<PackedScene> b;
	b.instantiate();
	ASSERT_TRUE(a->get_state().is_valid());
	EXPECT_EQ(a->get_state(), a->get_state());
	EXPECT_NE(a->get_state(), b->get_state());
	EXPECT_FALSE(a->can_instantiate());
	a->get_state()->add_node(-1, -1, -1, 0, -1, -1, 0);
	EXPECT_TRUE(a->can_instantiate());
	EXPECT_EQ(text(a->base_extension()), "scn");
	EXPECT_FALSE(a->editor_can_reload_from_file());

	a->get_state()->set_path("res://kept.scn");
	a->reset_state();
	EXPECT_EQ(a->get_state()->get_node_count(), 0);
	EXPECT_EQ(text(a->get_state()->get_path()), "res://kept.scn");
}

TEST_F(PackedSceneTest, StateTakesThePathEvenWhenTheCacheRefusesIt) {
	Ref<PackedScene> first;
	first.instantiate();
	first->set_path("res://taken.scn");
	Ref<PackedScene> second;
	second.instantiate();
	ErrorCapture capture;
	second->set_path("res://taken.scn");
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Another resource is loaded from path 'res://taken.scn' (possible cyclic resource inclusion)."});
	EXPECT_EQ(text(second->get_path()), "");
	EXPECT_EQ(text(second->get_state()->get_path()), "res://taken.scn");
	second->set_path_cache("res://other.scn");
	EXPECT_EQ(text(second->get_path()), "res://other.scn");
	EXPECT_EQ(text(second->get_state()->get_path()), "res://other.scn");
}

TEST_F(PackedSceneTest, ScriptInterfaceIsRegistered) {
	EXPECT_FALSE(ClassDB::can_instantiate("SceneState"));
	EXPECT_TRUE(ClassDB::can_instantiate("PackedScene"));
	PropertyInfo bundled;
	ASSERT_TRUE(ClassDB::get_property_info("PackedScene", "_bundled", &bundled));
	EXPECT_EQ(bundled.type, Variant::DICTIONARY);
	EXPECT_EQ(bundled.usage, 10u);
	const std::vector<std::string> constants = {"GEN_EDIT_STATE_DISABLED", "GEN_EDIT_STATE_INSTANCE",
												"GEN_EDIT_STATE_MAIN", "GEN_EDIT_STATE_MAIN_INHERITED"};
	for (const char *cls : {"SceneState", "PackedScene"}) {
		List<String> listed;
		ClassDB::get_integer_constant_list(cls, &listed, true);
		std::vector<std::string> seen;
		for (const String &name : listed) {
			seen.push_back(text(name));
		}
		EXPECT_EQ(seen, constants) << cls;
		EXPECT_EQ(ClassDB::get_integer_constant(cls, "GEN_EDIT_STATE_MAIN_INHERITED"), 3) << cls;
	}

	SampleScene sample;
	Ref<PackedScene> scene = scene_with_state(sample.state);
	const Variant state = scene->call("get_state");
	EXPECT_EQ(state.get_validated_object(), scene->get_state().ptr());
	Object *s = state.get_validated_object();
	EXPECT_EQ(PackedStringArray(s->call("get_node_groups", 1)), PackedStringArray({"g1", "g2"}));
	EXPECT_EQ(text(String(NodePath(s->call("get_node_path", 1)))), "./Child");
	EXPECT_EQ(int(s->call("get_connection_unbinds", 0)), 2);
	EXPECT_TRUE(bool(scene->call("can_instantiate")));
	EXPECT_EQ(Dictionary(scene->get("_bundled")), sample.state->get_bundled_scene());
}

TEST_F(PackedSceneTest, SavedSceneLoadsBackEqualAndStaysCached) {
	SampleScene sample;
	Ref<SceneProbeC> local(memnew(SceneProbeC));
	local->values["y"] = int64_t(5);
	sample.state->add_node_property(1, sample.state->add_name("probe"), sample.state->add_value(local.ptr()));
	Ref<PackedScene> scene = scene_with_state(sample.state);
	ASSERT_EQ(ResourceSaver::save(scene, "res://scene.scn"), OK);

	const Ref<PackedScene> loaded = ResourceLoader::load("res://scene.scn");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(text(loaded->get_state()->get_path()), "res://scene.scn");
	const Dictionary saved = scene->_get_bundled_scene();
	const Dictionary read = loaded->_get_bundled_scene();
	for (const char *key : {"nodes", "node_ids", "conns"}) {
		EXPECT_EQ(ints(read[key]), ints(saved[key])) << key;
	}
	EXPECT_EQ(PackedStringArray(read["names"]), PackedStringArray(saved["names"]));
	EXPECT_EQ(Array(read["node_paths"]), Array(saved["node_paths"]));
	EXPECT_EQ(Array(read["id_paths"]), Array(saved["id_paths"]));
	EXPECT_EQ(Array(read["editable_instances"]), Array(saved["editable_instances"]));
	const SceneState &state = *loaded->get_state().ptr();
	EXPECT_EQ(NodePath(state.get_node_property_value(1, 1)), NodePath("../Root"));
	const SceneProbeC *probe = Object::cast_to<SceneProbeC>(state.get_node_property_value(1, 3).get_validated_object());
	ASSERT_NE(probe, nullptr);
	EXPECT_EQ(int(probe->values["y"]), 5);
	EXPECT_TRUE(state.get_node_instance(2).is_valid());

	const Ref<PackedScene> again = ResourceLoader::load("res://scene.scn");
	EXPECT_EQ(again, loaded);
}

TEST_F(PackedSceneTest, ReloadRefillsTheSameStateObject) {
	SampleScene sample;
	ASSERT_EQ(ResourceSaver::save(scene_with_state(sample.state), "res://scene.scn"), OK);
	const Ref<PackedScene> loaded = ResourceLoader::load("res://scene.scn");
	ASSERT_TRUE(loaded.is_valid());
	const Ref<SceneState> held = loaded->get_state();

	Ref<SceneState> smaller;
	smaller.instantiate();
	const int type = smaller->add_name("Window");
	smaller->add_node(-1, -1, type, smaller->add_name("Only"), -1, -1, 0);
	ASSERT_EQ(ResourceSaver::save(scene_with_state(smaller), "res://scene.scn"), OK);
	loaded->reload_from_file();
	EXPECT_EQ(loaded->get_state(), held);
	EXPECT_EQ(held->get_node_count(), 1);
	EXPECT_EQ(text(held->get_node_name(0)), "Only");
	EXPECT_EQ(text(held->get_path()), "res://scene.scn");

	Ref<PackedScene> elsewhere = scene_with_state(smaller);
	elsewhere->set_path_cache("user://scene.scn");
	elsewhere->reload_from_file();
	EXPECT_EQ(elsewhere->get_state()->get_node_count(), 1);
}

TEST_F(PackedSceneTest, ClassesUsedCoverNodesAndObjectsInNodeProperties) {
	const Ref<SceneProbeA> in_property = saved_probe<SceneProbeA>("res://a.res");
	const Ref<SceneProbeB> only_bound = saved_probe<SceneProbeB>("res://b.res");
	Ref<SceneProbeC> built_in(memnew(SceneProbeC));

	Ref<SceneState> s;
	s.instantiate();
	// One name per node: the type names and node names come from separate calls.
	const int window = s->add_name("Window");
	const int root = s->add_node(-1, -1, window, window, -1, -1, 0);
	const int node = s->add_name("Node");
	const int child = s->add_node(root, root, node, node, -1, -1, 0);
	const int unknown = s->add_name("NoSuchNode");
	s->add_node(root, root, unknown, unknown, -1, -1, 0);
	s->add_node_property(child, s->add_name("external"), s->add_value(in_property.ptr()));
	s->add_node_property(child, s->add_name("local"), s->add_value(built_in.ptr()));
	s->add_node_property(child, s->add_name("number"), s->add_value(3));
	const int signal = s->add_name("ready");
	s->add_connection(child, root, signal, signal, 0, 0, {s->add_value(only_bound.ptr())});
	ASSERT_EQ(ResourceSaver::save(scene_with_state(s), "res://scene.scn"), OK);

	Ref<ResourceFormatLoaderBinary> binary;
	binary.instantiate();
	HashSet<StringName> classes;
	binary->get_classes_used("res://scene.scn", &classes);
	std::set<std::string> seen;
	for (const StringName &name : classes) {
		seen.insert(text(name));
	}
	EXPECT_EQ(seen, (std::set<std::string>{"PackedScene", "SceneProbeC", "Window", "Node", "SceneProbeA"}));
}

} // namespace test_packed_scene_local
