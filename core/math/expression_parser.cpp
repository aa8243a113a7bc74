#include "core/math/expression_nodes.h"

// The parser reads operands and operators left to right into a flat list, then
// reduces the list by operator priority (lower binds tighter, leftmost first
// among equals, so every infix operator groups from the left).

namespace expression_parser_local {

using namespace ExpressionNodes;

struct OperatorMapping {
	Expression::TokenType token;
	Variant::Operator op;
};

constexpr OperatorMapping INFIX_OPERATORS[] = {
		{Expression::TOKEN_OP_IN, Variant::OP_IN},
		{Expression::TOKEN_OP_EQUAL, Variant::OP_EQUAL},
		{Expression::TOKEN_OP_NOT_EQUAL, Variant::OP_NOT_EQUAL},
		{Expression::TOKEN_OP_LESS, Variant::OP_LESS},
		{Expression::TOKEN_OP_LESS_EQUAL, Variant::OP_LESS_EQUAL},
		{Expression::TOKEN_OP_GREATER, Variant::OP_GREATER},
		{Expression::TOKEN_OP_GREATER_EQUAL, Variant::OP_GREATER_EQUAL},
		{Expression::TOKEN_OP_AND, Variant::OP_AND},
		{Expression::TOKEN_OP_OR, Variant::OP_OR},
		{Expression::TOKEN_OP_NOT, Variant::OP_NOT},
		{Expression::TOKEN_OP_ADD, Variant::OP_ADD},
		{Expression::TOKEN_OP_SUB, Variant::OP_SUBTRACT},
		{Expression::TOKEN_OP_MUL, Variant::OP_MULTIPLY},
		{Expression::TOKEN_OP_DIV, Variant::OP_DIVIDE},
		{Expression::TOKEN_OP_MOD, Variant::OP_MODULE},
		{Expression::TOKEN_OP_POW, Variant::OP_POWER},
		{Expression::TOKEN_OP_SHIFT_LEFT, Variant::OP_SHIFT_LEFT},
		{Expression::TOKEN_OP_SHIFT_RIGHT, Variant::OP_SHIFT_RIGHT},
		{Expression::TOKEN_OP_BIT_AND, Variant::OP_BIT_AND},
		{Expression::TOKEN_OP_BIT_OR, Variant::OP_BIT_OR},
		{Expression::TOKEN_OP_BIT_XOR, Variant::OP_BIT_XOR},
		{Expression::TOKEN_OP_BIT_INVERT, Variant::OP_BIT_NEGATE},
};

bool infix_operator(Expression::TokenType p_token, Variant::Operator &r_op) {
	for (const OperatorMapping &mapping : INFIX_OPERATORS) {
		if (mapping.token == p_token) {
			r_op = mapping.op;
			return true;
		}
	}
	return false;
}

int priority(Variant::Operator p_op) {
	switch (p_op) {
		case Variant::OP_POWER:
			return 0;
		case Variant::OP_BIT_NEGATE:
			return 1;
		case Variant::OP_NEGATE:
			return 2;
		case Variant::OP_MULTIPLY:
		case Variant::OP_DIVIDE:
		case Variant::OP_MODULE:
			return 3;
		case Variant::OP_ADD:
		case Variant::OP_SUBTRACT:
			return 4;
		case Variant::OP_SHIFT_LEFT:
		case Variant::OP_SHIFT_RIGHT:
			return 5;
		case Variant::OP_BIT_AND:
			return 6;
		case Variant::OP_BIT_XOR:
			return 7;
		case Variant::OP_BIT_OR:
			return 8;
		case Variant::OP_IN:
			return 11;
		case Variant::OP_NOT:
			return 12;
		case Variant::OP_AND:
			return 13;
		case Variant::OP_OR:
			return 14;
		default:
			return 9;
	}
}

bool is_prefix(Variant::Operator p_op) {
	return p_op == Variant::OP_NEGATE || p_op == Variant::OP_NOT || p_op == Variant::OP_BIT_NEGATE;
}

} // namespace expression_parser_local

using namespace ExpressionNodes;

void Expression::_free_nodes() {
	while (node_list) {
		ENode *next = node_list->next;
		memdelete(node_list);
		node_list = next;
	}
	root_node = nullptr;
}

void Expression::_adopt(ENode *p_parent, const ENode *p_child) {
	if (p_child->depth >= p_parent->depth) {
		p_parent->depth = p_child->depth + 1;
		if (p_parent->depth > MAX_DEPTH) {
			_note_error("Expression nesting is too deep.");
		}
	}
}

bool Expression::_parse_arguments(ENode *p_owner, Vector<ENode *> &r_arguments) {
	Token tk;
	int32_t cofs = read_position;
	_get_token(tk);
	if (tk.type == TOKEN_PAREN_CLOSE) {
		return true;
	}
	while (true) {
		read_position = cofs;
		ENode *argument = _parse_expression();
		if (!argument) {
			return false;
		}
		r_arguments.push_back(argument);
		_adopt(p_owner, argument);
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_PAREN_CLOSE) {
			read_position = cofs;
		} else if (tk.type != TOKEN_COMMA) {
			_note_error("Expected ',' or ')'");
		}
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_PAREN_CLOSE) {
			return !error_set;
		}
		if (error_set) {
			return false;
		}
	}
}

Expression::ENode *Expression::_parse_dictionary() {
	DictionaryNode *dn = _alloc_node<DictionaryNode>();
	Token tk;
	int32_t cofs = read_position;
	_get_token(tk);
	if (tk.type == TOKEN_BRACE_CLOSE) {
		return dn;
	}
	while (true) {
		read_position = cofs;
		ENode *key = _parse_expression();
		if (!key) {
			return nullptr;
		}
		_get_token(tk);
		if (tk.type != TOKEN_COLON) {
			_note_error("Expected ':'");
			return nullptr;
		}
		ENode *value = _parse_expression();
		if (!value) {
			return nullptr;
		}
		dn->entries.push_back(key);
		dn->entries.push_back(value);
		_adopt(dn, key);
		_adopt(dn, value);
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_BRACE_CLOSE) {
			read_position = cofs;
		} else if (tk.type != TOKEN_COMMA) {
			_note_error("Expected ',' or '}'");
		}
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_BRACE_CLOSE) {
			return error_set ? nullptr : dn;
		}
		if (error_set) {
			return nullptr;
		}
	}
}

Expression::ENode *Expression::_parse_array() {
	ArrayNode *an = _alloc_node<ArrayNode>();
	Token tk;
	int32_t cofs = read_position;
	_get_token(tk);
	if (tk.type == TOKEN_BRACKET_CLOSE) {
		return an;
	}
	while (true) {
		read_position = cofs;
		ENode *element = _parse_expression();
		if (!element) {
			return nullptr;
		}
		an->elements.push_back(element);
		_adopt(an, element);
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_BRACKET_CLOSE) {
			read_position = cofs;
		} else if (tk.type != TOKEN_COMMA) {
			_note_error("Expected ',' or ']'");
		}
		cofs = read_position;
		_get_token(tk);
		if (tk.type == TOKEN_BRACKET_CLOSE) {
			return error_set ? nullptr : an;
		}
		if (error_set) {
			return nullptr;
		}
	}
}

Expression::ENode *Expression::_parse_operand() {
	Token tk;
	_get_token(tk);
	if (error_set) {
		return nullptr;
	}
	switch (tk.type) {
		case TOKEN_BRACE_OPEN:
			return _parse_dictionary();
		case TOKEN_BRACKET_OPEN:
			return _parse_array();
		case TOKEN_PAREN_OPEN: {
			ENode *inner = _parse_expression();
			if (error_set) {
				return nullptr;
			}
			_get_token(tk);
			if (tk.type != TOKEN_PAREN_CLOSE) {
				_note_error("Expected ')'");
				return nullptr;
			}
			return inner;
		}
		case TOKEN_IDENTIFIER: {
			const String name = tk.value;
			const int32_t cofs = read_position;
			_get_token(tk);
			if (tk.type == TOKEN_PAREN_OPEN) {
				CallNode *call = _alloc_node<CallNode>();
				call->base = _alloc_node<SelfNode>();
				call->method = name;
				_adopt(call, call->base);
				return _parse_arguments(call, call->arguments) ? call : nullptr;
			}
			read_position = cofs;
			const int input_index = input_name_list.find(name);
			if (input_index != -1) {
				InputNode *input = _alloc_node<InputNode>();
				input->index = input_index;
				return input;
			}
			NamedIndexNode *index = _alloc_node<NamedIndexNode>();
			index->base = _alloc_node<SelfNode>();
			index->name = name;
			_adopt(index, index->base);
			return index;
		}
		case TOKEN_BUILTIN_FUNC: {
			const StringName function = String(tk.value);
			_get_token(tk);
			if (tk.type != TOKEN_PAREN_OPEN) {
				_note_error("Expected '('");
				return nullptr;
			}
			if (math_functions_only &&
				Variant::get_utility_function_category(function) != Variant::UTILITY_CATEGORY_MATH) {
				_note_error("Builtin func '" + String(function) + "' is not allowed in this expression.");
				return nullptr;
			}
			BuiltinFuncNode *bifunc = _alloc_node<BuiltinFuncNode>();
			bifunc->function = function;
			if (!_parse_arguments(bifunc, bifunc->arguments)) {
				return nullptr;
			}
			if (!Variant::is_utility_function_vararg(function)) {
				const int expected = Variant::get_utility_function_argument_count(function);
				if (expected != bifunc->arguments.size()) {
					_note_error("Builtin func '" + String(function) + "' expects " + itos(expected) + " argument(s).");
				}
			}
			return bifunc;
		}
		case TOKEN_SELF:
			return _alloc_node<SelfNode>();
		case TOKEN_CONSTANT: {
			ConstantNode *constant = _alloc_node<ConstantNode>();
			constant->value = tk.value;
			return constant;
		}
		case TOKEN_BASIC_TYPE: {
			const Variant::Type type = Variant::Type(int64_t(tk.value));
			_get_token(tk);
			if (tk.type != TOKEN_PAREN_OPEN) {
				_note_error("Expected '('");
				return nullptr;
			}
			ConstructorNode *constructor = _alloc_node<ConstructorNode>();
			constructor->value_type = type;
			return _parse_arguments(constructor, constructor->arguments) ? constructor : nullptr;
		}
		case TOKEN_INPUT: {
			InputNode *input = _alloc_node<InputNode>();
			input->index = int32_t(int64_t(tk.value));
			return input;
		}
		default:
			_note_error("Expected expression.");
			return nullptr;
	}
}

Expression::ENode *Expression::_parse_postfix(ENode *p_operand) {
	ENode *expr = p_operand;
	Token tk;
	while (!error_set) {
		const int32_t cofs = read_position;
		_get_token(tk);
		if (error_set) {
			return nullptr;
		}
		if (tk.type == TOKEN_BRACKET_OPEN) {
			IndexNode *index = _alloc_node<IndexNode>();
			index->base = expr;
			index->index = _parse_expression();
			if (!index->index) {
				return nullptr;
			}
			_adopt(index, index->base);
			_adopt(index, index->index);
			_get_token(tk);
			if (tk.type != TOKEN_BRACKET_CLOSE) {
				_note_error("Expected ']' at end of index.");
				return nullptr;
			}
			expr = index;
		} else if (tk.type == TOKEN_PERIOD) {
			_get_token(tk);
			if (tk.type != TOKEN_IDENTIFIER && tk.type != TOKEN_BUILTIN_FUNC) {
				_note_error("Expected identifier after '.'");
				return nullptr;
			}
			const StringName name = String(tk.value);
			const int32_t name_end = read_position;
			_get_token(tk);
			if (tk.type == TOKEN_PAREN_OPEN) {
				CallNode *call = _alloc_node<CallNode>();
				call->base = expr;
				call->method = name;
				_adopt(call, expr);
				if (!_parse_arguments(call, call->arguments)) {
					return nullptr;
				}
				expr = call;
			} else {
				read_position = name_end;
				NamedIndexNode *index = _alloc_node<NamedIndexNode>();
				index->base = expr;
				index->name = name;
				_adopt(index, expr);
				expr = index;
			}
		} else {
			read_position = cofs;
			break;
		}
	}
	return error_set ? nullptr : expr;
}

Expression::ENode *Expression::_parse_expression() {
	if (parse_depth >= MAX_DEPTH) {
		_note_error("Expression nesting is too deep.");
		return nullptr;
	}
	parse_depth++;
	Vector<ExpressionNode> expression;
	ENode *result = nullptr;
	while (true) {
		if (expression.size() >= MAX_OPERANDS) {
			_note_error("Expression has too many operands.");
			break;
		}
		// Prefix operators before the operand.
		const int32_t cofs = read_position;
		Token tk;
		_get_token(tk);
		if (error_set) {
			break;
		}
		const Variant::Operator prefix = tk.type == TOKEN_OP_SUB		  ? Variant::OP_NEGATE
										 : tk.type == TOKEN_OP_NOT		  ? Variant::OP_NOT
										 : tk.type == TOKEN_OP_BIT_INVERT ? Variant::OP_BIT_NEGATE
																		  : Variant::OP_MAX;
		if (prefix != Variant::OP_MAX) {
			expression.push_back({true, prefix, nullptr});
			continue;
		}
		read_position = cofs;
		ENode *operand = _parse_operand();
		if (operand) {
			operand = _parse_postfix(operand);
		}
		if (!operand) {
			break;
		}
		expression.push_back({false, Variant::OP_MAX, operand});
		const int32_t after_operand = read_position;
		_get_token(tk);
		if (error_set) {
			break;
		}
		Variant::Operator op;
		if (!expression_parser_local::infix_operator(tk.type, op)) {
			read_position = after_operand;
			result = _reduce(expression);
			break;
		}
		expression.push_back({true, op, nullptr});
	}
	parse_depth--;
	return error_set ? nullptr : result;
}

Expression::ENode *Expression::_reduce(Vector<ExpressionNode> &r_items) {
	using expression_parser_local::is_prefix;
	using expression_parser_local::priority;
	while (r_items.size() > 1) {
		int next_op = -1;
		int min_priority = 0x7FFFFFFF;
		for (int i = 0; i < r_items.size(); i++) {
			if (r_items[i].is_op && priority(r_items[i].op) < min_priority) {
				min_priority = priority(r_items[i].op);
				next_op = i;
			}
		}
		if (next_op == -1) {
			_note_error("Yet another parser bug....");
			ERR_FAIL_V(nullptr);
		}
		if (is_prefix(r_items[next_op].op)) {
			int operand = next_op;
			while (r_items[operand].is_op) {
				operand++;
				if (operand == r_items.size()) {
					// A prefix run with no operand after it cannot come out of the
					// operand loop; kept as an internal contract.
					_note_error("Yet another parser bug....");
					ERR_FAIL_V(nullptr);
				}
			}
			for (int i = operand - 1; i >= next_op; i--) {
				OperatorNode *op = _alloc_node<OperatorNode>();
				op->op = r_items[i].op;
				op->operands[0] = r_items[i + 1].node;
				_adopt(op, op->operands[0]);
				r_items.write[i].is_op = false;
				r_items.write[i].node = op;
				r_items.remove_at(i + 1);
			}
		} else {
			if (next_op < 1 || next_op >= r_items.size() - 1) {
				_note_error("Yet another parser bug....");
				ERR_FAIL_V(nullptr);
			}
			if (r_items[next_op + 1].is_op || r_items[next_op - 1].is_op) {
				_note_error("Unexpected two consecutive operators.");
				return nullptr;
			}
			OperatorNode *op = _alloc_node<OperatorNode>();
			op->op = r_items[next_op].op;
			op->operands[0] = r_items[next_op - 1].node;
			op->operands[1] = r_items[next_op + 1].node;
			_adopt(op, op->operands[0]);
			_adopt(op, op->operands[1]);
			r_items.write[next_op - 1].node = op;
			r_items.remove_at(next_op);
			r_items.remove_at(next_op);
		}
		if (error_set) {
			return nullptr;
		}
	}
	return r_items.is_empty() ? nullptr : r_items[0].node;
}
