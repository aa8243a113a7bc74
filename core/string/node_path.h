#pragma once

#include "core/string/string_name.h"
#include "core/templates/vector.h"

// The address of a node in the scene tree and, optionally, of a property (and a
// part of it) on that node: names separated by "/", a leading "/" for a path from
// the root, then optional subnames each introduced by ":".
//
// A NodePath is one pointer to a shared block, null for the empty path. The names,
// subnames and absolute flag of a block change only through prepend_dot, which the
// scene reader applies to a path it has just parsed; other operations that yield
// another path build another block. The joined names and the hash are filled in
// later, on first use, and they are published so that values sharing a block may
// be used on several threads at once.
class NodePath {
	struct NodePathData;

	NodePathData *data = nullptr;

	void _share(NodePathData *p_data);
	static NodePathData *_make_data(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath,
									bool p_absolute);

public:
	bool is_absolute() const;
	int get_name_count() const;
	StringName get_name(int p_idx) const;
	int get_subname_count() const;
	StringName get_subname(int p_idx) const;
	StringName get_concatenated_names() const;
	StringName get_concatenated_subnames() const;

	NodePath slice(int p_begin, int p_end = 2147483647) const;
	NodePath rel_path_to(const NodePath &p_np) const;
	NodePath get_as_property_path() const;
	NodePath simplified() const;

	// Hashes the joined names and subnames into the shared block; needs data.
	void recompute_hash() const;
	uint32_t hash() const;
	// Makes a path start with the name "." unless it already does; every copy
	// sharing the block sees the change, so no other thread may read it meanwhile.
	void prepend_dot();
	bool is_empty() const { return data == nullptr; }

	operator String() const;

	bool operator==(const NodePath &p_path) const;

	NodePath &operator=(const NodePath &p_path);
	NodePath &operator=(NodePath &&p_path);

	// Drops this path's reference; the block goes when its count reaches 0.
	void unref();

	NodePath() {}
	NodePath(const NodePath &p_path);
	NodePath(NodePath &&p_path) : data(p_path.data) { p_path.data = nullptr; }
	NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute);
	NodePath(const String &p_path);
	~NodePath() { unref(); }
};
