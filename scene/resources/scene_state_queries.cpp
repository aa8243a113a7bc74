// SceneState's read side: what each node and connection record holds, and
// node paths rebuilt from the parent chain. A record index outside its table
// is reported and gives the empty answer; so does a table index inside a
// record, since the builders do not check every word they store.

#include "scene/resources/packed_scene.h"

#include "core/error/error_macros.h"
#include "core/variant/array.h"

namespace scene_state_queries_local {

bool is_unsaved(int32_t p_word) {
	return p_word < 0 || p_word == SceneState::PARENT_NOT_SAVED;
}

StringName name_at(const Vector<StringName> &p_names, int32_t p_name) {
	ERR_FAIL_INDEX_V(p_name, p_names.size(), StringName());
	return p_names[p_name];
}

// The id path that a reference word names through the node-path table, or empty.
Vector<int32_t> id_path_of(const Vector<Vector<int32_t>> &p_id_paths, int32_t p_word) {
	if (is_unsaved(p_word) || !(p_word & SceneState::FLAG_INDEX_IS_NODE_PATH) ||
		(p_word & SceneState::FLAG_MASK) >= p_id_paths.size()) {
		return Vector<int32_t>();
	}
	return p_id_paths[p_word & SceneState::FLAG_MASK];
}

} // namespace scene_state_queries_local

Ref<SceneState> SceneState::get_base_scene_state() const {
	if (base_scene_idx < 0 || base_scene_idx >= variants.size()) {
		return Ref<SceneState>();
	}
	const PackedScene *scene = Object::cast_to<PackedScene>(variants[base_scene_idx].get_validated_object());
	return scene ? scene->get_state() : Ref<SceneState>();
}

StringName SceneState::get_node_type(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	if (nodes[p_idx].type == TYPE_INSTANTIATED) {
		return StringName();
	}
	return scene_state_queries_local::name_at(names, nodes[p_idx].type);
}

StringName SceneState::get_node_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	return scene_state_queries_local::name_at(names, nodes[p_idx].name);
}

int SceneState::get_node_index(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), -1);
	return nodes[p_idx].index;
}

bool SceneState::is_node_instance_placeholder(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), false);
	return nodes[p_idx].instance >= 0 && (nodes[p_idx].instance & FLAG_INSTANCE_IS_PLACEHOLDER);
}

Ref<PackedScene> SceneState::get_node_instance(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Ref<PackedScene>());
	const NodeData &nd = nodes[p_idx];
	int32_t value = -1;
	if (nd.instance >= 0) {
		if (nd.instance & FLAG_INSTANCE_IS_PLACEHOLDER) {
			return Ref<PackedScene>();
		}
		value = nd.instance & FLAG_MASK;
	} else if (scene_state_queries_local::is_unsaved(nd.parent) && base_scene_idx >= 0) {
		// The root of an inherited scene reports its base scene.
		value = base_scene_idx;
	}
	if (value < 0) {
		return Ref<PackedScene>();
	}
	ERR_FAIL_INDEX_V(value, variants.size(), Ref<PackedScene>());
	return Ref<PackedScene>(Object::cast_to<PackedScene>(variants[value].get_validated_object()));
}

String SceneState::get_node_instance_placeholder(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), String());
	const int32_t instance = nodes[p_idx].instance;
	if (instance < 0 || !(instance & FLAG_INSTANCE_IS_PLACEHOLDER)) {
		return String();
	}
	ERR_FAIL_INDEX_V(instance & FLAG_MASK, variants.size(), String());
	return variants[instance & FLAG_MASK];
}

Vector<StringName> SceneState::get_node_groups(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Vector<StringName>());
	Vector<StringName> groups;
	for (int32_t group : nodes[p_idx].groups) {
		groups.push_back(scene_state_queries_local::name_at(names, group));
	}
	return groups;
}

NodePath SceneState::get_node_path(int p_idx, bool p_for_parent) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), NodePath());
	if (scene_state_queries_local::is_unsaved(nodes[p_idx].parent)) {
		return p_for_parent ? NodePath() : NodePath(".");
	}
	Vector<StringName> sub_path;
	NodePath base_path;
	int nidx = p_idx;
	while (true) {
		const NodeData &nd = nodes[nidx];
		if (scene_state_queries_local::is_unsaved(nd.parent)) {
			sub_path.insert(0, ".");
			break;
		}
		if (!p_for_parent || nidx != p_idx) {
			sub_path.insert(0, scene_state_queries_local::name_at(names, nd.name));
		}
		const int32_t parent = nd.parent & FLAG_MASK;
		if (nd.parent & FLAG_INDEX_IS_NODE_PATH) {
			ERR_FAIL_INDEX_V(parent, node_paths.size(), NodePath());
			base_path = node_paths[parent];
			break;
		}
		// A parent record always comes first, which also ends the walk.
		ERR_FAIL_INDEX_V(parent, nidx, NodePath());
		nidx = parent;
	}
	for (int i = base_path.get_name_count() - 1; i >= 0; i--) {
		sub_path.insert(0, base_path.get_name(i));
	}
	if (sub_path.is_empty()) {
		return NodePath(".");
	}
	return NodePath(sub_path, Vector<StringName>(), false);
}

NodePath SceneState::_reference_path(int32_t p_word) const {
	if (p_word & FLAG_INDEX_IS_NODE_PATH) {
		ERR_FAIL_INDEX_V(p_word & FLAG_MASK, node_paths.size(), NodePath());
		return node_paths[p_word & FLAG_MASK];
	}
	return get_node_path(p_word & FLAG_MASK);
}

NodePath SceneState::get_node_owner_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), NodePath());
	if (scene_state_queries_local::is_unsaved(nodes[p_idx].owner)) {
		return NodePath();
	}
	return _reference_path(nodes[p_idx].owner);
}

int SceneState::get_node_property_count(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), -1);
	return nodes[p_idx].properties.size();
}

StringName SceneState::get_node_property_name(int p_idx, int p_prop) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	ERR_FAIL_INDEX_V(p_prop, nodes[p_idx].properties.size(), StringName());
	return scene_state_queries_local::name_at(names, nodes[p_idx].properties[p_prop].name & PROP_NAME_MASK);
}

Variant SceneState::get_node_property_value(int p_idx, int p_prop) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Variant());
	ERR_FAIL_INDEX_V(p_prop, nodes[p_idx].properties.size(), Variant());
	const int32_t value = nodes[p_idx].properties[p_prop].value;
	ERR_FAIL_INDEX_V(value, variants.size(), Variant());
	return variants[value];
}

Vector<String> SceneState::get_node_deferred_nodepath_properties(int p_idx) const {
	ERR_FAIL_COND_V(p_idx < 0, Vector<String>());
	Vector<String> deferred;
	if (p_idx >= nodes.size()) {
		return deferred;
	}
	for (const NodeData::Property &property : nodes[p_idx].properties) {
		if (property.name & FLAG_PROP_DEFERRED_NODEPATH) {
			deferred.push_back(scene_state_queries_local::name_at(names, property.name & PROP_NAME_MASK));
		}
	}
	return deferred;
}

Vector<int32_t> SceneState::get_node_parent_id_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Vector<int32_t>());
	return scene_state_queries_local::id_path_of(id_paths, nodes[p_idx].parent);
}

Vector<int32_t> SceneState::get_node_owner_id_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Vector<int32_t>());
	return scene_state_queries_local::id_path_of(id_paths, nodes[p_idx].owner);
}

NodePath SceneState::get_connection_source(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), NodePath());
	return _reference_path(connections[p_idx].from);
}

NodePath SceneState::get_connection_target(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), NodePath());
	return _reference_path(connections[p_idx].to);
}

StringName SceneState::get_connection_signal(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), StringName());
	return scene_state_queries_local::name_at(names, connections[p_idx].signal);
}

StringName SceneState::get_connection_method(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), StringName());
	return scene_state_queries_local::name_at(names, connections[p_idx].method);
}

int SceneState::get_connection_flags(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), -1);
	return connections[p_idx].flags;
}

int SceneState::get_connection_unbinds(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), -1);
	return connections[p_idx].unbinds;
}

Array SceneState::get_connection_binds(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), Array());
	Array binds;
	for (int32_t bind : connections[p_idx].binds) {
		ERR_FAIL_INDEX_V(bind, variants.size(), Array());
		binds.push_back(variants[bind]);
	}
	return binds;
}

Vector<int32_t> SceneState::get_connection_source_id_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), Vector<int32_t>());
	return scene_state_queries_local::id_path_of(id_paths, connections[p_idx].from);
}

Vector<int32_t> SceneState::get_connection_target_id_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), Vector<int32_t>());
	return scene_state_queries_local::id_path_of(id_paths, connections[p_idx].to);
}
