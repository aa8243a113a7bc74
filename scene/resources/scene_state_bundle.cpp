// The scene dictionary: a SceneState's tables as flat 32-bit arrays, the form
// in which resource formats store a PackedScene (its "_bundled" property).
//
// "nodes" holds each record as parent, owner, type, name word, instance,
// property count P, P (name word, value) pairs, group count G, G group names.
// The name word keeps the name's index in its low NAME_FIELD_BITS and the
// sibling index plus one (0: none) above them. "conns" holds each record as
// source, target, signal, method, flags, bind count B, B binds, and from
// version 3 on the unbinds count.
//
// The dictionary comes from files: every count is checked against what is left
// of its array and every index against its table before the state changes.

#include "scene/resources/packed_scene.h"

#include "core/error/error_macros.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace scene_state_bundle_local {

constexpr int NAME_FIELD_BITS = 18;
constexpr int32_t NAME_MASK = (1 << NAME_FIELD_BITS) - 1;
// The largest sibling index whose value plus one fits the bits above the name.
constexpr int32_t NAME_INDEX_LIMIT = (1 << (32 - NAME_FIELD_BITS)) - 1;
constexpr int32_t FORMAT_VERSION = 3;

// Walks one flat array; every read fails instead of passing its end.
class IntReader {
	const int32_t *data;
	int64_t size;
	int64_t pos = 0;

public:
	explicit IntReader(const PackedInt32Array &p_array) : data(p_array.ptr()), size(p_array.size()) {}

	bool read(int32_t &r_value) {
		if (pos >= size) {
			return false;
		}
		r_value = data[pos++];
		return true;
	}
	// A count of items p_width integers wide that all lie within the array.
	bool read_count(int32_t &r_count, int p_width) {
		return read(r_count) && r_count >= 0 && int64_t(r_count) * p_width <= size - pos;
	}
};

bool read_node(IntReader &p_reader, SceneState::NodeData &r_node) {
	int32_t name_word = 0;
	int32_t count = 0;
	if (!p_reader.read(r_node.parent) || !p_reader.read(r_node.owner) || !p_reader.read(r_node.type) ||
		!p_reader.read(name_word) || !p_reader.read(r_node.instance) || !p_reader.read_count(count, 2)) {
		return false;
	}
	r_node.name = name_word & NAME_MASK;
	r_node.index = int32_t(uint32_t(name_word) >> NAME_FIELD_BITS) - 1;
	r_node.properties.resize(count);
	for (SceneState::NodeData::Property &property : r_node.properties) {
		p_reader.read(property.name);
		p_reader.read(property.value);
	}
	if (!p_reader.read_count(count, 1)) {
		return false;
	}
	r_node.groups.resize(count);
	for (int32_t &group : r_node.groups) {
		p_reader.read(group);
	}
	return true;
}

bool read_connection(IntReader &p_reader, bool p_has_unbinds, SceneState::ConnectionData &r_connection) {
	int32_t count = 0;
	if (!p_reader.read(r_connection.from) || !p_reader.read(r_connection.to) || !p_reader.read(r_connection.signal) ||
		!p_reader.read(r_connection.method) || !p_reader.read(r_connection.flags) || !p_reader.read_count(count, 1)) {
		return false;
	}
	r_connection.binds.resize(count);
	for (int32_t &bind : r_connection.binds) {
		p_reader.read(bind);
	}
	return !p_has_unbinds || p_reader.read(r_connection.unbinds);
}

// Fills every record of p_table from the array; false when the array ends early.
template <typename T, typename F>
bool read_records(const PackedInt32Array &p_array, Vector<T> &p_table, F p_read_one) {
	IntReader reader(p_array);
	for (T &record : p_table) {
		if (!p_read_one(reader, record)) {
			return false;
		}
	}
	return true;
}

// Finds the first index word of decoded records that points outside its table.
class IndexCheck {
	int names;
	int values;
	int node_paths;
	int node_count;

	bool name(int32_t p_index) const { return p_index >= 0 && p_index < names; }
	bool value(int32_t p_index) const { return p_index >= 0 && p_index < values; }
	// p_records: how many node records the word may name.
	bool reference(int32_t p_word, int p_records) const {
		if (p_word < 0 || p_word == SceneState::PARENT_NOT_SAVED) {
			return true;
		}
		const int32_t index = p_word & SceneState::FLAG_MASK;
		return (p_word & SceneState::FLAG_INDEX_IS_NODE_PATH) ? index < node_paths : index < p_records;
	}

public:
	IndexCheck(int p_names, int p_values, int p_node_paths, int p_node_count)
		: names(p_names), values(p_values), node_paths(p_node_paths), node_count(p_node_count) {}

	// A parent or owner comes before the record that names it.
	bool node(const SceneState::NodeData &p_node, int p_record) const {
		if ((p_node.type != SceneState::TYPE_INSTANTIATED && !name(p_node.type)) || !name(p_node.name) ||
			(p_node.instance >= 0 && !value(p_node.instance & SceneState::FLAG_MASK)) ||
			!reference(p_node.parent, p_record) || !reference(p_node.owner, p_record)) {
			return false;
		}
		for (const SceneState::NodeData::Property &property : p_node.properties) {
			if (!name(property.name & SceneState::PROP_NAME_MASK) || !value(property.value)) {
				return false;
			}
		}
		for (int32_t group : p_node.groups) {
			if (!name(group)) {
				return false;
			}
		}
		return true;
	}
	bool connection(const SceneState::ConnectionData &p_connection) const {
		if (!reference(p_connection.from, node_count) || !reference(p_connection.to, node_count) ||
			!name(p_connection.signal) || !name(p_connection.method)) {
			return false;
		}
		for (int32_t bind : p_connection.binds) {
			if (!value(bind)) {
				return false;
			}
		}
		return true;
	}
	bool base_scene(int32_t p_index) const { return p_index < 0 || value(p_index); }
};

// The first record that IndexCheck refuses, or -1.
template <typename T, typename F>
int first_bad_record(const Vector<T> &p_table, F p_check) {
	for (int i = 0; i < p_table.size(); i++) {
		if (!p_check(p_table[i], i)) {
			return i;
		}
	}
	return -1;
}

template <typename T>
Vector<T> converted_array(const Array &p_array) {
	Vector<T> result;
	result.resize(p_array.size());
	for (int i = 0; i < p_array.size(); i++) {
		result.set(i, p_array[i]);
	}
	return result;
}

template <typename T>
Array to_array(const Vector<T> &p_table) {
	Array array;
	for (const T &entry : p_table) {
		array.push_back(entry);
	}
	return array;
}

} // namespace scene_state_bundle_local

Dictionary SceneState::get_bundled_scene() const {
	using namespace scene_state_bundle_local;
	PackedStringArray name_texts;
	name_texts.resize(names.size());
	for (int i = 0; i < names.size(); i++) {
		name_texts.set(i, names[i]);
	}
	Dictionary d;
	d["names"] = name_texts;
	d["variants"] = to_array(variants);
	d["node_count"] = nodes.size();
	PackedInt32Array rnodes;
	for (const NodeData &nd : nodes) {
		rnodes.push_back(nd.parent);
		rnodes.push_back(nd.owner);
		rnodes.push_back(nd.type);
		uint32_t name_word = uint32_t(nd.name);
		if (nd.index >= 0 && nd.index < NAME_INDEX_LIMIT) {
			name_word |= uint32_t(nd.index + 1) << NAME_FIELD_BITS;
		}
		rnodes.push_back(int32_t(name_word));
		rnodes.push_back(nd.instance);
		rnodes.push_back(nd.properties.size());
		for (const NodeData::Property &property : nd.properties) {
			rnodes.push_back(property.name);
			rnodes.push_back(property.value);
		}
		rnodes.push_back(nd.groups.size());
		rnodes.append_array(nd.groups);
	}
	d["nodes"] = rnodes;
	d["node_ids"] = node_ids;
	d["conn_count"] = connections.size();
	PackedInt32Array rconns;
	for (const ConnectionData &cd : connections) {
		rconns.push_back(cd.from);
		rconns.push_back(cd.to);
		rconns.push_back(cd.signal);
		rconns.push_back(cd.method);
		rconns.push_back(cd.flags);
		rconns.push_back(cd.binds.size());
		rconns.append_array(cd.binds);
		rconns.push_back(cd.unbinds);
	}
	d["conns"] = rconns;
	d["node_paths"] = to_array(node_paths);
	Array rid_paths;
	for (const Vector<int32_t> &id_path : id_paths) {
		rid_paths.push_back(id_path);
	}
	d["id_paths"] = rid_paths;
	d["editable_instances"] = to_array(editable_instances);
	if (base_scene_idx >= 0) {
		d["base_scene"] = base_scene_idx;
	}
	d["version"] = FORMAT_VERSION;
	return d;
}

void SceneState::set_bundled_scene(const Dictionary &p_dictionary) {
	using namespace scene_state_bundle_local;
	ERR_FAIL_COND(!p_dictionary.has("names"));
	ERR_FAIL_COND(!p_dictionary.has("variants"));
	ERR_FAIL_COND(!p_dictionary.has("node_count"));
	ERR_FAIL_COND(!p_dictionary.has("nodes"));
	ERR_FAIL_COND(!p_dictionary.has("conn_count"));
	ERR_FAIL_COND(!p_dictionary.has("conns"));

	const int32_t version = p_dictionary.has("version") ? int32_t(p_dictionary["version"]) : 1;
	ERR_FAIL_COND_MSG(version > 3, "Save format version too new.");

	const int32_t node_count = p_dictionary["node_count"];
	const PackedInt32Array snodes = p_dictionary["nodes"];
	ERR_FAIL_COND(snodes.size() < node_count);
	const int32_t conn_count = p_dictionary["conn_count"];
	const PackedInt32Array sconns = p_dictionary["conns"];
	ERR_FAIL_COND(sconns.size() < conn_count);

	// Decoded beside the state, which changes only once all of it is sound.
	const PackedStringArray snames = p_dictionary["names"];
	Vector<StringName> new_names = names;
	if (!snames.is_empty()) {
		new_names.resize(snames.size());
		for (int i = 0; i < snames.size(); i++) {
			new_names.set(i, StringName(snames[i]));
		}
	}
	const Vector<Variant> new_variants = converted_array<Variant>(p_dictionary["variants"]);

	// A negative count is refused by the container, and that table keeps its records.
	Vector<NodeData> new_nodes;
	const bool nodes_sized = new_nodes.resize(node_count) == OK;
	const bool nodes_read = read_records(snodes, new_nodes, read_node);
	ERR_FAIL_COND_MSG(!nodes_read, "Scene data ends inside a node record.");
	Vector<ConnectionData> new_connections;
	const bool connections_sized = new_connections.resize(conn_count) == OK;
	const bool has_unbinds = version == FORMAT_VERSION;
	const bool connections_read =
			read_records(sconns, new_connections, [has_unbinds](IntReader &p_reader, ConnectionData &r_connection) {
				return read_connection(p_reader, has_unbinds, r_connection);
			});
	ERR_FAIL_COND_MSG(!connections_read, "Scene data ends inside a connection record.");

	const Vector<int32_t> new_node_ids =
			p_dictionary.has("node_ids") ? PackedInt32Array(p_dictionary["node_ids"]) : node_ids;
	const Vector<NodePath> new_node_paths = converted_array<NodePath>(p_dictionary.get("node_paths", Array()));
	const Array sid_paths =
			p_dictionary.has("id_paths") && !new_node_ids.is_empty() ? Array(p_dictionary["id_paths"]) : Array();
	const Vector<Vector<int32_t>> new_id_paths = converted_array<Vector<int32_t>>(sid_paths);
	const int32_t new_base_scene_idx =
			p_dictionary.has("base_scene") ? int32_t(p_dictionary["base_scene"]) : base_scene_idx;
	const Vector<NodePath> new_editable_instances =
			converted_array<NodePath>(p_dictionary.get("editable_instances", Array()));

	const IndexCheck check(new_names.size(), new_variants.size(), new_node_paths.size(),
						   nodes_sized ? new_nodes.size() : nodes.size());
	const int bad_node = first_bad_record(
			new_nodes, [&check](const NodeData &p_node, int p_record) { return check.node(p_node, p_record); });
	ERR_FAIL_COND_MSG(bad_node != -1, vformat("Scene data node %d refers outside the scene's tables.", bad_node));
	const int bad_connection = first_bad_record(new_connections, [&check](const ConnectionData &p_connection, int) {
		return check.connection(p_connection);
	});
	ERR_FAIL_COND_MSG(bad_connection != -1,
					  vformat("Scene data connection %d refers outside the scene's tables.", bad_connection));
	ERR_FAIL_COND_MSG(!check.base_scene(new_base_scene_idx), "Scene data base scene refers outside the values.");

	names = new_names;
	variants = new_variants;
	if (nodes_sized) {
		nodes = new_nodes;
	}
	if (connections_sized) {
		connections = new_connections;
	}
	node_ids = new_node_ids;
	node_paths = new_node_paths;
	id_paths = new_id_paths;
	base_scene_idx = new_base_scene_idx;
	editable_instances = new_editable_instances;
}
