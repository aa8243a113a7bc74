#pragma once

// The node tree of a parsed Expression, for the Expression's own files only.
// Every node is owned by the Expression's node list (linked through `next`);
// the pointers between nodes do not own. `depth` is the height of the node's
// subtree, kept so that evaluation recursion stays within Expression::MAX_DEPTH.

#include "core/math/expression.h"

struct Expression::ENode {
	enum Kind {
		KIND_INPUT,
		KIND_CONSTANT,
		KIND_SELF,
		KIND_OPERATOR,
		KIND_INDEX,
		KIND_NAMED_INDEX,
		KIND_ARRAY,
		KIND_DICTIONARY,
		KIND_CONSTRUCTOR,
		KIND_BUILTIN_FUNC,
		KIND_CALL,
	};

	ENode *next = nullptr;
	Kind kind = KIND_INPUT;
	int depth = 1;

	explicit ENode(Kind p_kind) : kind(p_kind) {}
	virtual ~ENode() = default;
};

struct Expression::ExpressionNode {
	bool is_op = false;
	Variant::Operator op = Variant::OP_EQUAL;
	ENode *node = nullptr;
};

namespace ExpressionNodes {

using ENode = Expression::ENode;

struct InputNode : ENode {
	static constexpr Kind KIND = KIND_INPUT;
	int32_t index = 0;
	InputNode() : ENode(KIND) {}
};

struct ConstantNode : ENode {
	static constexpr Kind KIND = KIND_CONSTANT;
	Variant value;
	ConstantNode() : ENode(KIND) {}
};

struct SelfNode : ENode {
	static constexpr Kind KIND = KIND_SELF;
	SelfNode() : ENode(KIND) {}
};

struct OperatorNode : ENode {
	static constexpr Kind KIND = KIND_OPERATOR;
	Variant::Operator op = Variant::OP_ADD;
	ENode *operands[2] = {nullptr, nullptr};
	OperatorNode() : ENode(KIND) {}
};

struct IndexNode : ENode {
	static constexpr Kind KIND = KIND_INDEX;
	ENode *base = nullptr;
	ENode *index = nullptr;
	IndexNode() : ENode(KIND) {}
};

struct NamedIndexNode : ENode {
	static constexpr Kind KIND = KIND_NAMED_INDEX;
	ENode *base = nullptr;
	StringName name;
	NamedIndexNode() : ENode(KIND) {}
};

struct ArrayNode : ENode {
	static constexpr Kind KIND = KIND_ARRAY;
	Vector<ENode *> elements;
	ArrayNode() : ENode(KIND) {}
};

struct DictionaryNode : ENode {
	static constexpr Kind KIND = KIND_DICTIONARY;
	Vector<ENode *> entries;
	DictionaryNode() : ENode(KIND) {}
};

struct ConstructorNode : ENode {
	static constexpr Kind KIND = KIND_CONSTRUCTOR;
	Variant::Type value_type = Variant::NIL;
	Vector<ENode *> arguments;
	ConstructorNode() : ENode(KIND) {}
};

struct BuiltinFuncNode : ENode {
	static constexpr Kind KIND = KIND_BUILTIN_FUNC;
	StringName function;
	Vector<ENode *> arguments;
	BuiltinFuncNode() : ENode(KIND) {}
};

struct CallNode : ENode {
	static constexpr Kind KIND = KIND_CALL;
	ENode *base = nullptr;
	StringName method;
	Vector<ENode *> arguments;
	CallNode() : ENode(KIND) {}
};

} // namespace ExpressionNodes

template <typename T>
T *Expression::_alloc_node() {
	T *node = memnew(T);
	node->next = node_list;
	node_list = node;
	return node;
}
