#include "scene/resources/packed_scene.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/scene/resources/sample_scene_state.h"
#include "tests/scene/scene_types_registration.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_scene_state_bundle_local {

using sample_scene_state::ints;
using sample_scene_state::SampleScene;
using sample_scene_state::text;

class SceneStateBundleTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_scene_types_on_main_thread(); }
};

TEST_F(SceneStateBundleTest, NewStateIsEmptyAndBundlesToTheEmptyDictionary) {
	Ref<SceneState> state;
	state.instantiate();
	EXPECT_EQ(state->get_node_count(), 0);
	EXPECT_EQ(state->get_connection_count(), 0);
	EXPECT_TRUE(state->get_base_scene_state().is_null());
	EXPECT_EQ(text(state->get_path()), "");

	const Dictionary d = state->get_bundled_scene();
	std::vector<std::string> keys;
	for (const Variant &key : d.keys()) {
		EXPECT_EQ(key.get_type(), Variant::STRING);
		keys.push_back(text(key));
	}
	EXPECT_EQ(keys, (std::vector<std::string>{"names", "variants", "node_count", "nodes", "node_ids", "conn_count",
											  "conns", "node_paths", "id_paths", "editable_instances", "version"}));
	EXPECT_EQ(int(d["node_count"]), 0);
	EXPECT_TRUE(ints(d["nodes"]).empty());
	EXPECT_TRUE(ints(d["node_ids"]).empty());
	EXPECT_TRUE(Array(d["id_paths"]).is_empty());
	EXPECT_EQ(int(d["version"]), 3);

	Ref<SceneState> copy;
	copy.instantiate();
	copy->set_bundled_scene(d);
	EXPECT_EQ(copy->get_node_count(), 0);
	EXPECT_EQ(copy->get_bundled_scene(), d);
}

TEST_F(SceneStateBundleTest, BundledDictionaryLaysRecordsOutFlat) {
	SampleScene sample;
	const Dictionary d = sample.state->get_bundled_scene();
	EXPECT_EQ(d["names"].get_type(), Variant::PACKED_STRING_ARRAY);
	const int name_of_child = 2;
	const int32_t child_name_word = name_of_child | ((2 + 1) << 18);
	const std::vector<int32_t> nodes = {
			// Root: no parent, no owner, no index stored, no instance.
			-1, -1, 0, 1, -1, 0, 0,
			// Child: three properties (target deferred), two groups.
			0, 0, 0, child_name_word, -1, 3, 3, 0, 4 | SceneState::FLAG_PROP_DEFERRED_NODEPATH, 1, 5, 2, 2, 6, 7,
			// Far: parent by node path 0, class from the scene in value 3.
			SceneState::FLAG_INDEX_IS_NODE_PATH, -1, SceneState::TYPE_INSTANTIATED, 8, 3, 0, 0,
			// Spot: a placeholder whose scene path is value 4.
			0, 0, 0, 9, 4 | SceneState::FLAG_INSTANCE_IS_PLACEHOLDER, 0, 0};
	EXPECT_EQ(ints(d["nodes"]), nodes);
	EXPECT_EQ(ints(d["node_ids"]), (std::vector<int32_t>{11, 12, 13, 14}));
	EXPECT_EQ(ints(d["conns"]), (std::vector<int32_t>{1, 0, 10, 11, 1, 1, 5, 2}));
	EXPECT_EQ(ints(Array(d["id_paths"])[0]), (std::vector<int32_t>{5, 6}));
	EXPECT_FALSE(d.has("base_scene"));

	Ref<SceneState> copy;
	copy.instantiate();
	copy->set_bundled_scene(d);
	EXPECT_EQ(copy->get_bundled_scene(), d);
	EXPECT_EQ(copy->get_node_index(1), 2);
	EXPECT_EQ(copy->get_node_index(0), -1);
}

TEST_F(SceneStateBundleTest, SiblingIndexesBeyondTheNameWordComeBackUnset) {
	struct Case {
		int index;
		int read_back;
	};
	for (const Case &c : {Case{0, 0}, Case{16382, 16382}, Case{16383, -1}, Case{70000, -1}, Case{-1, -1}}) {
		Ref<SceneState> state;
		state.instantiate();
		const int type = state->add_name("Node");
		state->add_node(-1, -1, type, state->add_name("N"), -1, c.index, 0);
		const Dictionary d = state->get_bundled_scene();
		Ref<SceneState> copy;
		copy.instantiate();
		copy->set_bundled_scene(d);
		EXPECT_EQ(copy->get_node_index(0), c.read_back) << c.index;
		if (c.read_back == -1) {
			EXPECT_EQ(ints(d["nodes"])[3], 1) << "the name word is the name index alone";
		}
	}
}

TEST_F(SceneStateBundleTest, OlderVersionsHaveNoUnbindsWord) {
	Dictionary d = SampleScene().state->get_bundled_scene();
	d["version"] = 2;
	d["conns"] = PackedInt32Array({1, 0, 10, 11, 1, 2, 5, 5});
	Ref<SceneState> state;
	state.instantiate();
	state->set_bundled_scene(d);
	ASSERT_EQ(state->get_connection_count(), 1);
	EXPECT_EQ(state->get_connection_binds(0).size(), 2);
	EXPECT_EQ(state->get_connection_unbinds(0), 0);
	EXPECT_EQ(ints(state->get_bundled_scene()["conns"]), (std::vector<int32_t>{1, 0, 10, 11, 1, 2, 5, 5, 0}));
}

TEST_F(SceneStateBundleTest, OptionalKeysAreConvertedOnReading) {
	Dictionary d = SampleScene().state->get_bundled_scene();
	d["base_scene"] = "3";
	d["editable_instances"] = Array({"A/B", 7});
	Ref<SceneState> state;
	state.instantiate();
	state->set_bundled_scene(d);
	const PackedScene *base = Object::cast_to<PackedScene>(Array(d["variants"])[3].get_validated_object());
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(state->get_base_scene_state(), base->get_state());
	const Dictionary back = state->get_bundled_scene();
	EXPECT_EQ(int(back["base_scene"]), 3);
	EXPECT_EQ(text(String(NodePath(Array(back["editable_instances"])[0]))), "A/B");
	EXPECT_TRUE(NodePath(Array(back["editable_instances"])[1]).is_empty());

	// Id paths are read only beside node ids.
	d.erase("node_ids");
	Ref<SceneState> without_ids;
	without_ids.instantiate();
	without_ids->set_bundled_scene(d);
	EXPECT_TRUE(Array(without_ids->get_bundled_scene()["id_paths"]).is_empty());
}

// Each case damages the sample's dictionary; the state must refuse it with
// the given report and keep what it held.
struct MalformedCase {
	const char *name;
	std::function<void(Dictionary &)> damage;
	std::string error;
	std::string message;
};

TEST_F(SceneStateBundleTest, MalformedDictionariesAreRefusedAndChangeNothing) {
	const auto set_int = [](const char *p_key, int p_index, int32_t p_value) {
		return [=](Dictionary &r_d) {
			PackedInt32Array array = r_d[p_key];
			array.set(p_index, p_value);
			r_d[p_key] = array;
		};
	};
	const auto truncate = [](const char *p_key, int p_size) {
		return [=](Dictionary &r_d) {
			PackedInt32Array array = r_d[p_key];
			array.resize(p_size);
			r_d[p_key] = array;
		};
	};
	const std::string refs = "Condition \"bad_node != -1\" is true.";
	const std::string conn_refs = "Condition \"bad_connection != -1\" is true.";
	const std::string cut_nodes = "Condition \"!nodes_read\" is true.";
	const std::string cut_conns = "Condition \"!connections_read\" is true.";
	const std::vector<MalformedCase> cases = {
			{"no names", [](Dictionary &r_d) { r_d.erase("names"); },
			 "Condition \"!p_dictionary.has(\"names\")\" is true.", ""},
			{"no variants", [](Dictionary &r_d) { r_d.erase("variants"); },
			 "Condition \"!p_dictionary.has(\"variants\")\" is true.", ""},
			{"no node_count", [](Dictionary &r_d) { r_d.erase("node_count"); },
			 "Condition \"!p_dictionary.has(\"node_count\")\" is true.", ""},
			{"no nodes", [](Dictionary &r_d) { r_d.erase("nodes"); },
			 "Condition \"!p_dictionary.has(\"nodes\")\" is true.", ""},
			{"no conn_count", [](Dictionary &r_d) { r_d.erase("conn_count"); },
			 "Condition \"!p_dictionary.has(\"conn_count\")\" is true.", ""},
			{"no conns", [](Dictionary &r_d) { r_d.erase("conns"); },
			 "Condition \"!p_dictionary.has(\"conns\")\" is true.", ""},
			{"version 4", [](Dictionary &r_d) { r_d["version"] = 4; }, "Condition \"version > 3\" is true.",
			 "Save format version too new."},
			{"node count above the array", [](Dictionary &r_d) { r_d["node_count"] = 1000; },
			 "Condition \"snodes.size() < node_count\" is true.", ""},
			{"conn count above the array", [](Dictionary &r_d) { r_d["conn_count"] = 9; },
			 "Condition \"sconns.size() < conn_count\" is true.", ""},
			{"property count past the end", set_int("nodes", 5, 1000), cut_nodes,
			 "Scene data ends inside a node record."},
			{"negative group count", set_int("nodes", 6, -1), cut_nodes, "Scene data ends inside a node record."},
			{"nodes cut inside a record", truncate("nodes", 30), cut_nodes, "Scene data ends inside a node record."},
			{"bind count past the end", set_int("conns", 5, 3), cut_conns,
			 "Scene data ends inside a connection record."},
			{"no unbinds word", truncate("conns", 7), cut_conns, "Scene data ends inside a connection record."},
			{"type beyond the names", set_int("nodes", 2, 13), refs,
			 "Scene data node 0 refers outside the scene's tables."},
			{"negative type", set_int("nodes", 2, -3), refs, "Scene data node 0 refers outside the scene's tables."},
			{"property value beyond the values", set_int("nodes", 14, 6), refs,
			 "Scene data node 1 refers outside the scene's tables."},
			{"group beyond the names", set_int("nodes", 20, 13), refs,
			 "Scene data node 1 refers outside the scene's tables."},
			{"parent after its child", set_int("nodes", 7, 1), refs,
			 "Scene data node 1 refers outside the scene's tables."},
			{"owner is the record itself", set_int("nodes", 8, 1), refs,
			 "Scene data node 1 refers outside the scene's tables."},
			{"node path beyond the table", set_int("nodes", 22, SceneState::FLAG_INDEX_IS_NODE_PATH | 1), refs,
			 "Scene data node 2 refers outside the scene's tables."},
			{"instance beyond the values", set_int("nodes", 26, 6), refs,
			 "Scene data node 2 refers outside the scene's tables."},
			{"connection target beyond the nodes", set_int("conns", 1, 4), conn_refs,
			 "Scene data connection 0 refers outside the scene's tables."},
			{"method beyond the names", set_int("conns", 3, 13), conn_refs,
			 "Scene data connection 0 refers outside the scene's tables."},
			{"bind beyond the values", set_int("conns", 6, 6), conn_refs,
			 "Scene data connection 0 refers outside the scene's tables."},
			{"base scene beyond the values", [](Dictionary &r_d) { r_d["base_scene"] = 6; },
			 "Condition \"!check.base_scene(new_base_scene_idx)\" is true.",
			 "Scene data base scene refers outside the values."},
	};
	const Dictionary original = SampleScene().state->get_bundled_scene();
	for (const MalformedCase &c : cases) {
		Dictionary damaged = original.duplicate();
		c.damage(damaged);
		SampleScene target;
		const Dictionary before = target.state->get_bundled_scene();
		ErrorCapture capture;
		target.state->set_bundled_scene(damaged);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.name;
		EXPECT_EQ(errors[0].error, c.error) << c.name;
		EXPECT_EQ(errors[0].message, c.message) << c.name;
		EXPECT_EQ(target.state->get_bundled_scene(), before) << c.name;
	}
}

TEST_F(SceneStateBundleTest, NegativeCountsAreRefusedByTheTable) {
	Dictionary d = SampleScene().state->get_bundled_scene();
	d["node_count"] = -1;
	SampleScene target;
	ErrorCapture capture;
	target.state->set_bundled_scene(d);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(target.state->get_node_count(), 4) << "the node table keeps its records";
	EXPECT_EQ(target.state->get_connection_count(), 1);
}

} // namespace test_scene_state_bundle_local
