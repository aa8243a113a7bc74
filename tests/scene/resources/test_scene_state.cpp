#include "scene/resources/packed_scene.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/scene/resources/sample_scene_state.h"
#include "tests/scene/scene_types_registration.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_scene_state_local {

using sample_scene_state::ints;
using sample_scene_state::SampleScene;
using sample_scene_state::text;

class SceneStateTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_scene_types_on_main_thread(); }
};

TEST_F(SceneStateTest, NodeQueriesReadTheRecords) {
	SampleScene sample;
	const SceneState &s = *sample.state.ptr();
	EXPECT_EQ(text(s.get_node_type(0)), "Node");
	EXPECT_EQ(text(s.get_node_type(2)), "") << "the class comes from the instanced scene";
	EXPECT_EQ(text(s.get_node_name(1)), "Child");
	EXPECT_EQ(text(s.get_node_path(0)), ".");
	EXPECT_TRUE(s.get_node_path(0, true).is_empty());
	EXPECT_EQ(text(s.get_node_path(1)), "./Child");
	EXPECT_EQ(text(s.get_node_path(1, true)), ".");
	EXPECT_EQ(text(s.get_node_path(2)), "Base/Inner/Far");
	EXPECT_EQ(text(s.get_node_path(2, true)), "Base/Inner");
	EXPECT_TRUE(s.get_node_owner_path(0).is_empty());
	EXPECT_EQ(text(s.get_node_owner_path(1)), ".");

	EXPECT_EQ(s.get_node_property_count(1), 3);
	EXPECT_EQ(text(s.get_node_property_name(1, 1)), "target");
	EXPECT_EQ(NodePath(s.get_node_property_value(1, 1)), NodePath("../Root"));
	const Vector<String> deferred = s.get_node_deferred_nodepath_properties(1);
	ASSERT_EQ(deferred.size(), 1);
	EXPECT_EQ(text(deferred[0]), "target");
	const Vector<StringName> groups = s.get_node_groups(1);
	ASSERT_EQ(groups.size(), 2);
	EXPECT_EQ(text(groups[1]), "g2");

	EXPECT_EQ(s.get_node_instance(2), sample.inner);
	EXPECT_FALSE(s.is_node_instance_placeholder(2));
	EXPECT_TRUE(s.is_node_instance_placeholder(3));
	EXPECT_TRUE(s.get_node_instance(3).is_null());
	EXPECT_EQ(text(s.get_node_instance_placeholder(3)), "res://spot.tscn");
	EXPECT_EQ(text(s.get_node_instance_placeholder(2)), "");
	EXPECT_EQ(s.get_node_parent_id_path(2), (Vector<int32_t>{5, 6}));
	EXPECT_TRUE(s.get_node_parent_id_path(1).is_empty());
}

TEST_F(SceneStateTest, ConnectionQueriesReadTheRecords) {
	SampleScene sample;
	Ref<SceneState> s = sample.state;
	EXPECT_EQ(text(s->get_connection_source(0)), "./Child");
	EXPECT_EQ(text(s->get_connection_target(0)), ".");
	EXPECT_EQ(text(s->get_connection_signal(0)), "ready");
	EXPECT_EQ(text(s->get_connection_method(0)), "_on_ready");
	EXPECT_EQ(s->get_connection_flags(0), 1);
	EXPECT_EQ(s->get_connection_unbinds(0), 2);
	EXPECT_EQ(s->get_connection_binds(0), Array({42}));

	// A source given by node path 2 has an id path only while the id-path table reaches it.
	s->add_node_path(NodePath("A"), {1});
	s->add_node_path(NodePath("B"), {2});
	s->add_connection(SceneState::FLAG_INDEX_IS_NODE_PATH | 2, 0, 0, 0, 0, 0, {});
	EXPECT_EQ(s->get_connection_source_id_path(1), (Vector<int32_t>{2}));
	EXPECT_EQ(text(s->get_connection_source(1)), "B");
	Dictionary d = s->get_bundled_scene();
	Array id_paths = d["id_paths"];
	id_paths.resize(2);
	d["id_paths"] = id_paths;
	s->set_bundled_scene(d);
	EXPECT_TRUE(s->get_connection_source_id_path(1).is_empty());
}

TEST_F(SceneStateTest, QueriesOutsideTheTablesReportAndGiveTheEmptyAnswer) {
	SampleScene sample;
	const SceneState &s = *sample.state.ptr();
	ErrorCapture capture;
	EXPECT_EQ(s.get_node_property_count(4), -1);
	EXPECT_EQ(s.get_node_index(-1), -1);
	EXPECT_EQ(s.get_node_property_value(1, 3).get_type(), Variant::NIL);
	EXPECT_EQ(s.get_connection_flags(1), -1);
	EXPECT_TRUE(s.get_connection_binds(5).is_empty());
	EXPECT_TRUE(s.get_node_deferred_nodepath_properties(9).is_empty());
	EXPECT_TRUE(s.get_node_deferred_nodepath_properties(-1).is_empty());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Index p_idx = 4 is out of bounds (nodes.size() = 4).",
										"Index p_idx = -1 is out of bounds (nodes.size() = 4).",
										"Index p_prop = 3 is out of bounds (nodes[p_idx].properties.size() = 3).",
										"Index p_idx = 1 is out of bounds (connections.size() = 1).",
										"Index p_idx = 5 is out of bounds (connections.size() = 1).",
										"Condition \"p_idx < 0\" is true. Returning: Vector<String>()"}));
}

TEST_F(SceneStateTest, RecordsFromTheBuildersAreBoundedByTheQueries) {
	Ref<SceneState> s;
	s.instantiate();
	s->add_node(-1, -1, 7, 0, -1, -1, 0);
	s->add_node(1, 0, 0, 3, 9, -1, 0);
	ErrorCapture capture;
	EXPECT_EQ(text(s->get_node_type(0)), "");
	EXPECT_TRUE(s->get_node_path(1).is_empty()) << "a parent that is not an earlier record ends the walk";
	EXPECT_TRUE(s->get_node_instance(1).is_null());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Index p_name = 7 is out of bounds (p_names.size() = 0).",
										"Index p_name = 3 is out of bounds (p_names.size() = 0).",
										"Index parent = 1 is out of bounds (nidx = 1).",
										"Index value = 9 is out of bounds (variants.size() = 0)."}));
}

TEST_F(SceneStateTest, BuildersAppendAndCheckTheirIndexes) {
	Ref<SceneState> s;
	s.instantiate();
	EXPECT_EQ(s->add_name("a"), 0);
	EXPECT_EQ(s->add_name("a"), 1);
	EXPECT_EQ(s->add_node_path(NodePath("X"), {}), SceneState::FLAG_INDEX_IS_NODE_PATH);
	s->add_value(1);
	s->add_node(-1, -1, 0, 0, -1, -1, 0);
	ErrorCapture capture;
	s->add_node_property(1, 0, 0);
	s->add_node_property(0, 2, 0);
	s->add_node_property(0, 0, 1);
	s->add_node_group(0, 2);
	s->add_connection(0, 0, 0, 2, 0, 0, {});
	s->add_connection(0, 0, 0, 0, 0, 0, {0, 1});
	s->set_base_scene(-1);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Index p_node = 1 is out of bounds (nodes.size() = 1).",
										"Index p_name = 2 is out of bounds (names.size() = 2).",
										"Index p_value = 1 is out of bounds (variants.size() = 1).",
										"Index p_group = 2 is out of bounds (names.size() = 2).",
										"Index p_method = 2 is out of bounds (names.size() = 2).",
										"Index p_binds[i] = 1 is out of bounds (variants.size() = 1).",
										"Index p_idx = -1 is out of bounds (variants.size() = 1)."}));
	EXPECT_EQ(s->get_node_property_count(0), 0);
	EXPECT_EQ(s->get_connection_count(), 0);
	EXPECT_FALSE(s->get_bundled_scene().has("base_scene"));
}

TEST_F(SceneStateTest, ClearKeepsThePathAndCopyTakesEverythingElse) {
	SampleScene sample;
	sample.state->set_path("res://a.scn");
	Ref<SceneState> copy;
	copy.instantiate();
	copy->set_path("res://b.scn");
	ASSERT_EQ(copy->copy_from(sample.state), OK);
	EXPECT_EQ(copy->get_bundled_scene(), sample.state->get_bundled_scene());
	EXPECT_EQ(text(copy->get_path()), "res://b.scn");

	ErrorCapture capture;
	EXPECT_EQ(copy->copy_from(Ref<SceneState>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(copy->get_node_count(), 4);

	sample.state->clear();
	EXPECT_EQ(sample.state->get_node_count(), 0);
	EXPECT_EQ(sample.state->get_connection_count(), 0);
	EXPECT_TRUE(sample.state->get_base_scene_state().is_null());
	EXPECT_EQ(text(sample.state->get_path()), "res://a.scn");
}

TEST_F(SceneStateTest, InheritedRootReportsItsBaseScene) {
	Ref<PackedScene> base;
	base.instantiate();
	Ref<SceneState> s;
	s.instantiate();
	s->add_node(-1, -1, SceneState::TYPE_INSTANTIATED, s->add_name("Root"), -1, -1, 0);
	s->set_base_scene(s->add_value(base.ptr()));
	EXPECT_EQ(s->get_node_instance(0), base);
	EXPECT_EQ(s->get_base_scene_state(), base->get_state());
	EXPECT_EQ(int(s->get_bundled_scene()["base_scene"]), 0);
}

} // namespace test_scene_state_local
