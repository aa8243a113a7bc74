#pragma once

// A small scene state built through the builders, shared by the scene state tests.

#include "core/variant/dictionary.h"
#include "scene/resources/packed_scene.h"

#include <string>
#include <vector>

namespace sample_scene_state {

inline std::string text(const String &p_text) {
	return p_text.utf8().get_data();
}

inline std::vector<int32_t> ints(const Variant &p_array) {
	const PackedInt32Array array = p_array;
	return std::vector<int32_t>(array.begin(), array.end());
}

// A scene of four nodes and one connection:
//   Root (Node, groups none)
//   Root/Child (Node, index 2, properties visible, target (deferred), tag; groups g1, g2)
//   Base/Inner/Far (class from its instanced scene, parent by node path)
//   Root/Spot (a placeholder of res://spot.tscn)
// and Child's "ready" connected to Root's "_on_ready" with one bind and two unbinds.
struct SampleScene {
	Ref<SceneState> state;
	Ref<PackedScene> inner;

	SampleScene() {
		state.instantiate();
		inner.instantiate();
		SceneState &s = *state.ptr();
		const int node = s.add_name("Node");
		const int root = s.add_node(-1, -1, node, s.add_name("Root"), -1, -1, 11);
		const int child = s.add_node(root, root, node, s.add_name("Child"), -1, 2, 12);
		s.add_node_property(child, s.add_name("visible"), s.add_value(false));
		s.add_node_property(child, s.add_name("target"), s.add_value(NodePath("../Root")), true);
		s.add_node_property(child, s.add_name("tag"), s.add_value("seven"));
		s.add_node_group(child, s.add_name("g1"));
		s.add_node_group(child, s.add_name("g2"));
		const int base = s.add_node_path(NodePath("Base/Inner"), {5, 6});
		s.add_node(base, -1, SceneState::TYPE_INSTANTIATED, s.add_name("Far"), s.add_value(inner.ptr()), -1, 13);
		s.add_node(root, root, node, s.add_name("Spot"),
				   s.add_value("res://spot.tscn") | SceneState::FLAG_INSTANCE_IS_PLACEHOLDER, -1, 14);
		const int signal = s.add_name("ready");
		const int method = s.add_name("_on_ready");
		s.add_connection(child, root, signal, method, 1, 2, {s.add_value(42)});
		s.add_editable_instance(NodePath("Base"));
	}
};

} // namespace sample_scene_state
