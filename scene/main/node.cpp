#include "scene/main/node.h"

#include "core/os/memory.h"

void Node::add_child(Node *p_child) {
	ERR_FAIL_NULL(p_child);
	ERR_FAIL_COND_MSG(p_child == this, "Can't add child '" + String(p_child->get_name()) + "' to itself.");
	ERR_FAIL_COND_MSG(p_child->parent != nullptr, "Can't add child '" + String(p_child->get_name()) + "' to '" +
														  String(name) + "', already has a parent.");
	p_child->parent = this;
	children.push_back(p_child);
}

Node *Node::get_child(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, children.size(), nullptr);
	return children[p_index];
}

Node::~Node() {
	for (int i = children.size() - 1; i >= 0; i--) {
		memdelete(children[i]);
	}
}
