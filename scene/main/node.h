#pragma once

// Node: an element of the scene tree with a name and an ordered list of
// children that it owns. Main thread only.

#include "core/object/object.h"
#include "core/templates/vector.h"

class Node : public Object {
	ZVCLASS(Node, Object);

	StringName name;
	Node *parent = nullptr;
	Vector<Node *> children;

public:
	void set_name(const StringName &p_name) { name = p_name; }
	StringName get_name() const { return name; }
	Node *get_parent() const { return parent; }
	// Takes ownership of p_child, which must have no parent.
	void add_child(Node *p_child);
	int get_child_count() const { return children.size(); }
	Node *get_child(int p_index) const;

	~Node() override;
};
