// SceneState's builders, clearing, copying and script bindings. The builders
// fill a state one entry at a time, as a scene text loader does; they check
// only the indices named in their own checks, so the queries bound every
// index they follow.

#include "scene/resources/packed_scene.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

int SceneState::add_name(const StringName &p_name) {
	names.push_back(p_name);
	return names.size() - 1;
}

int SceneState::add_value(const Variant &p_value) {
	variants.push_back(p_value);
	return variants.size() - 1;
}

int SceneState::add_node_path(const NodePath &p_path, const Vector<int32_t> &p_id_path) {
	node_paths.push_back(p_path);
	id_paths.push_back(p_id_path);
	return (node_paths.size() - 1) | FLAG_INDEX_IS_NODE_PATH;
}

int SceneState::add_node(int p_parent, int p_owner, int p_type, int p_name, int p_instance, int p_index,
						 int p_unique_id) {
	NodeData nd;
	nd.parent = p_parent;
	nd.owner = p_owner;
	nd.type = p_type;
	nd.name = p_name;
	nd.instance = p_instance;
	nd.index = p_index;
	nodes.push_back(nd);
	node_ids.push_back(p_unique_id);
	return nodes.size() - 1;
}

void SceneState::add_node_property(int p_node, int p_name, int p_value, bool p_deferred_node_path) {
	ERR_FAIL_INDEX(p_node, nodes.size());
	ERR_FAIL_INDEX(p_name, names.size());
	ERR_FAIL_INDEX(p_value, variants.size());
	NodeData::Property property;
	property.name = p_deferred_node_path ? (p_name | FLAG_PROP_DEFERRED_NODEPATH) : p_name;
	property.value = p_value;
	nodes.write[p_node].properties.push_back(property);
}

void SceneState::add_node_group(int p_node, int p_group) {
	ERR_FAIL_INDEX(p_node, nodes.size());
	ERR_FAIL_INDEX(p_group, names.size());
	nodes.write[p_node].groups.push_back(p_group);
}

void SceneState::add_connection(int p_from, int p_to, int p_signal, int p_method, int p_flags, int p_unbinds,
								const Vector<int32_t> &p_binds) {
	ERR_FAIL_INDEX(p_signal, names.size());
	ERR_FAIL_INDEX(p_method, names.size());
	for (int i = 0; i < p_binds.size(); i++) {
		ERR_FAIL_INDEX(p_binds[i], variants.size());
	}
	ConnectionData cd;
	cd.from = p_from;
	cd.to = p_to;
	cd.signal = p_signal;
	cd.method = p_method;
	cd.flags = p_flags;
	cd.unbinds = p_unbinds;
	cd.binds = p_binds;
	connections.push_back(cd);
}

void SceneState::add_editable_instance(const NodePath &p_path) {
	editable_instances.push_back(p_path);
}

void SceneState::set_base_scene(int p_idx) {
	ERR_FAIL_INDEX(p_idx, variants.size());
	base_scene_idx = p_idx;
}

void SceneState::clear() {
	names.clear();
	variants.clear();
	nodes.clear();
	connections.clear();
	node_paths.clear();
	editable_instances.clear();
	node_ids.clear();
	id_paths.clear();
	base_scene_idx = -1;
}

Error SceneState::copy_from(const Ref<SceneState> &p_scene_state) {
	ERR_FAIL_COND_V(p_scene_state.is_null(), ERR_INVALID_PARAMETER);
	clear();
	names.append_array(p_scene_state->names);
	variants.append_array(p_scene_state->variants);
	nodes.append_array(p_scene_state->nodes);
	connections.append_array(p_scene_state->connections);
	node_paths.append_array(p_scene_state->node_paths);
	id_paths.append_array(p_scene_state->id_paths);
	editable_instances.append_array(p_scene_state->editable_instances);
	node_ids.append_array(p_scene_state->node_ids);
	base_scene_idx = p_scene_state->base_scene_idx;
	return OK;
}

PackedStringArray SceneState::_get_node_groups(int p_idx) const {
	const Vector<StringName> groups = get_node_groups(p_idx);
	PackedStringArray texts;
	texts.resize(groups.size());
	for (int i = 0; i < groups.size(); i++) {
		texts.set(i, groups[i]);
	}
	return texts;
}

void SceneState::_bind_methods() {
	ClassDB::bind_method("get_path", &SceneState::get_path);
	ClassDB::bind_method("get_base_scene_state", &SceneState::get_base_scene_state);
	ClassDB::bind_method("get_node_count", &SceneState::get_node_count);
	ClassDB::bind_method("get_node_type", &SceneState::get_node_type);
	ClassDB::bind_method("get_node_name", &SceneState::get_node_name);
	ClassDB::bind_method("get_node_path", &SceneState::get_node_path, false);
	ClassDB::bind_method("get_node_owner_path", &SceneState::get_node_owner_path);
	ClassDB::bind_method("is_node_instance_placeholder", &SceneState::is_node_instance_placeholder);
	ClassDB::bind_method("get_node_instance_placeholder", &SceneState::get_node_instance_placeholder);
	ClassDB::bind_method("get_node_instance", &SceneState::get_node_instance);
	ClassDB::bind_method("get_node_groups", &SceneState::_get_node_groups);
	ClassDB::bind_method("get_node_index", &SceneState::get_node_index);
	ClassDB::bind_method("get_node_property_count", &SceneState::get_node_property_count);
	ClassDB::bind_method("get_node_property_name", &SceneState::get_node_property_name);
	ClassDB::bind_method("get_node_property_value", &SceneState::get_node_property_value);
	ClassDB::bind_method("get_connection_count", &SceneState::get_connection_count);
	ClassDB::bind_method("get_connection_source", &SceneState::get_connection_source);
	ClassDB::bind_method("get_connection_signal", &SceneState::get_connection_signal);
	ClassDB::bind_method("get_connection_target", &SceneState::get_connection_target);
	ClassDB::bind_method("get_connection_method", &SceneState::get_connection_method);
	ClassDB::bind_method("get_connection_flags", &SceneState::get_connection_flags);
	ClassDB::bind_method("get_connection_binds", &SceneState::get_connection_binds);
	ClassDB::bind_method("get_connection_unbinds", &SceneState::get_connection_unbinds);

	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_DISABLED);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_INSTANCE);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_MAIN);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_MAIN_INHERITED);
}
