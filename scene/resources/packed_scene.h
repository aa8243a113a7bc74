#pragma once

// SceneState: the packed form of a tree of nodes. A names table and a values
// table hold every name and value once per entry; node records and connection
// records refer to them, and to each other, by 32-bit index words.
// PackedScene: the resource type of a stored scene, owning exactly one state.
//
// Record words:
// - reference words (parent, owner, connection source and target): -1 for
//   none, a node record index, FLAG_INDEX_IS_NODE_PATH with an index into the
//   node-path (and id-path) table in FLAG_MASK, or PARENT_NOT_SAVED;
// - instance words: -1, or a values-table index in FLAG_MASK naming the
//   PackedScene to instance, or with FLAG_INSTANCE_IS_PLACEHOLDER the path of
//   a placeholder's scene;
// - property name words: a names-table index in PROP_NAME_MASK, with
//   FLAG_PROP_DEFERRED_NODEPATH when the value is a node path resolved after
//   instancing.
// Readers ignore bits 24-29 of reference and instance words; writers leave them 0.
//
// A state has no lock: it is filled once (from its scene dictionary or by the
// builders) and then read; one state is not built from two threads at once.

#include "core/io/resource.h"
#include "core/string/node_path.h"

class Dictionary;
class PackedScene;

class SceneState : public RefCounted {
	ZVCLASS(SceneState, RefCounted);

public:
	enum : int32_t {
		FLAG_MASK = (1 << 24) - 1,
		FLAG_INDEX_IS_NODE_PATH = 1 << 30,
		FLAG_INSTANCE_IS_PLACEHOLDER = 1 << 30,
		FLAG_PROP_DEFERRED_NODEPATH = 1 << 30,
		PROP_NAME_MASK = (1 << 30) - 1,
		TYPE_INSTANTIATED = 0x7FFFFFFF,
		PARENT_NOT_SAVED = 0x7FFFFFFF,
	};

	enum GenEditState {
		GEN_EDIT_STATE_DISABLED,
		GEN_EDIT_STATE_INSTANCE,
		GEN_EDIT_STATE_MAIN,
		GEN_EDIT_STATE_MAIN_INHERITED,
	};

	struct NodeData {
		struct Property {
			int32_t name = 0;
			int32_t value = 0;
		};

		int32_t parent = 0;
		int32_t owner = 0;
		int32_t type = 0;
		int32_t name = 0;
		int32_t instance = 0;
		int32_t index = 0;
		Vector<Property> properties;
		Vector<int32_t> groups;
	};

	struct ConnectionData {
		int32_t from = 0;
		int32_t to = 0;
		int32_t signal = 0;
		int32_t method = 0;
		int32_t flags = 0;
		int32_t unbinds = 0;
		Vector<int32_t> binds;
	};

private:
	// Declaration order is the release order reversed.
	Vector<StringName> names;
	Vector<Variant> variants;
	Vector<NodePath> node_paths;
	// Parallel to node_paths, or empty.
	Vector<Vector<int32_t>> id_paths;
	// Parallel to nodes, possibly shorter; 0 means no id.
	Vector<int32_t> node_ids;
	Vector<NodePath> editable_instances;
	int32_t base_scene_idx = -1;
	Vector<NodeData> nodes;
	Vector<ConnectionData> connections;
	String path;

	// The path of a node-path reference or of a node record, for the path queries.
	NodePath _reference_path(int32_t p_word) const;
	Vector<int32_t> _reference_id_path(int32_t p_word) const;
	PackedStringArray _get_node_groups(int p_idx) const;

protected:
	static void _bind_methods();

public:
	// Scene dictionary: the storage form of the tables.
	Dictionary get_bundled_scene() const;
	// Refuses (reports, state unchanged) a dictionary that lacks a table, is of
	// a newer version, or whose records run past their arrays or index outside
	// their tables.
	void set_bundled_scene(const Dictionary &p_dictionary);

	// Builders: each appends and returns the new entry's index; none looks for
	// an equal entry.
	int add_name(const StringName &p_name);
	int add_value(const Variant &p_value);
	// Returns the table index with FLAG_INDEX_IS_NODE_PATH set.
	int add_node_path(const NodePath &p_path, const Vector<int32_t> &p_id_path);
	int add_node(int p_parent, int p_owner, int p_type, int p_name, int p_instance, int p_index, int p_unique_id);
	void add_node_property(int p_node, int p_name, int p_value, bool p_deferred_node_path = false);
	void add_node_group(int p_node, int p_group);
	void add_connection(int p_from, int p_to, int p_signal, int p_method, int p_flags, int p_unbinds,
						const Vector<int32_t> &p_binds);
	void add_editable_instance(const NodePath &p_path);
	void set_base_scene(int p_idx);
	void set_path(const String &p_path) { path = p_path; }
	String get_path() const { return path; }
	// Empties every table and forgets the base scene; the path stays.
	void clear();
	Error copy_from(const Ref<SceneState> &p_scene_state);

	// Queries. An index outside its table is reported and gives the empty answer.
	Ref<SceneState> get_base_scene_state() const;
	int get_node_count() const { return nodes.size(); }
	StringName get_node_type(int p_idx) const;
	StringName get_node_name(int p_idx) const;
	int get_node_index(int p_idx) const;
	bool is_node_instance_placeholder(int p_idx) const;
	Ref<PackedScene> get_node_instance(int p_idx) const;
	String get_node_instance_placeholder(int p_idx) const;
	Vector<StringName> get_node_groups(int p_idx) const;
	// Relative to the root ("." is the root); with p_for_parent, the parent's path.
	NodePath get_node_path(int p_idx, bool p_for_parent = false) const;
	NodePath get_node_owner_path(int p_idx) const;
	int get_node_property_count(int p_idx) const;
	StringName get_node_property_name(int p_idx, int p_prop) const;
	Variant get_node_property_value(int p_idx, int p_prop) const;
	Vector<String> get_node_deferred_nodepath_properties(int p_idx) const;
	Vector<int32_t> get_node_parent_id_path(int p_idx) const;
	Vector<int32_t> get_node_owner_id_path(int p_idx) const;

	int get_connection_count() const { return connections.size(); }
	NodePath get_connection_source(int p_idx) const;
	NodePath get_connection_target(int p_idx) const;
	StringName get_connection_signal(int p_idx) const;
	StringName get_connection_method(int p_idx) const;
	int get_connection_flags(int p_idx) const;
	int get_connection_unbinds(int p_idx) const;
	Array get_connection_binds(int p_idx) const;
	Vector<int32_t> get_connection_source_id_path(int p_idx) const;
	Vector<int32_t> get_connection_target_id_path(int p_idx) const;
};

VARIANT_ENUM_CAST(SceneState::GenEditState)

// Every scene file loads as a PackedScene. Its state is shared, never copied:
// get_state hands out the same object, and loading or _set_bundled_scene
// rewrite it in place. The state keeps a copy of the resource path.
class PackedScene : public Resource {
	ZVCLASS(PackedScene, Resource);

	Ref<SceneState> state;

protected:
	static void _bind_methods();

public:
	enum GenEditState {
		GEN_EDIT_STATE_DISABLED,
		GEN_EDIT_STATE_INSTANCE,
		GEN_EDIT_STATE_MAIN,
		GEN_EDIT_STATE_MAIN_INHERITED,
	};

	String base_extension() const override { return "scn"; }
	bool editor_can_reload_from_file() override { return false; }
	void reset_state() override;
	// Re-reads the scene file into this resource's own state object.
	void reload_from_file() override;
	// The state takes the path first, so it holds it even when the cache refuses it.
	void set_path(const String &p_path, bool p_take_over = false) override;
	void set_path_cache(const String &p_path) override;

	bool can_instantiate() const { return state->get_node_count() > 0; }
	void _set_bundled_scene(const Dictionary &p_dictionary);
	Dictionary _get_bundled_scene() const;
	Ref<SceneState> get_state() const { return state; }

	PackedScene();
};

VARIANT_ENUM_CAST(PackedScene::GenEditState)
