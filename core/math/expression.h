#pragma once

// Expression: one line of text parsed once into a node tree and evaluated any
// number of times with input values and a base object. The text may come from
// outside (a value typed into a field, a rule in a translation file): nesting is
// limited to MAX_DEPTH levels and one flat operand list to MAX_OPERANDS items,
// both reported as parse errors, so neither parsing nor evaluation recurses
// without bound. Untrusted text should be evaluated with const calls only, no
// base object and set_math_functions_only(true).
//
// Not locked: one object serves one thread at a time.

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

class Expression : public RefCounted {
	ZVCLASS(Expression, RefCounted);

public:
	static constexpr int MAX_DEPTH = 1024;
	static constexpr int MAX_OPERANDS = 4096;

	enum TokenType {
		TOKEN_BRACE_OPEN,
		TOKEN_BRACE_CLOSE,
		TOKEN_BRACKET_OPEN,
		TOKEN_BRACKET_CLOSE,
		TOKEN_PAREN_OPEN,
		TOKEN_PAREN_CLOSE,
		TOKEN_IDENTIFIER,
		TOKEN_BUILTIN_FUNC,
		TOKEN_SELF,
		TOKEN_CONSTANT,
		TOKEN_BASIC_TYPE,
		TOKEN_COLON,
		TOKEN_COMMA,
		TOKEN_PERIOD,
		TOKEN_OP_IN,
		TOKEN_OP_EQUAL,
		TOKEN_OP_NOT_EQUAL,
		TOKEN_OP_LESS,
		TOKEN_OP_LESS_EQUAL,
		TOKEN_OP_GREATER,
		TOKEN_OP_GREATER_EQUAL,
		TOKEN_OP_AND,
		TOKEN_OP_OR,
		TOKEN_OP_NOT,
		TOKEN_OP_ADD,
		TOKEN_OP_SUB,
		TOKEN_OP_MUL,
		TOKEN_OP_DIV,
		TOKEN_OP_MOD,
		TOKEN_OP_POW,
		TOKEN_OP_SHIFT_LEFT,
		TOKEN_OP_SHIFT_RIGHT,
		TOKEN_OP_BIT_AND,
		TOKEN_OP_BIT_OR,
		TOKEN_OP_BIT_XOR,
		TOKEN_OP_BIT_INVERT,
		TOKEN_INPUT,
		TOKEN_EOF,
		TOKEN_ERROR,
		TOKEN_MAX,
	};

	// The parsed tree's node types (expression_nodes.h), used only by Expression's own files.
	struct ENode;
	struct ExpressionNode;

	struct Token {
		TokenType type = TOKEN_EOF;
		Variant value;
	};

	// Only the library's own and trusted callers' text should call every
	// utility function; with this set, parsing refuses all but the math ones.
	void set_math_functions_only(bool p_enable) { math_functions_only = p_enable; }
	bool is_math_functions_only() const { return math_functions_only; }

	Error parse(const String &p_expression, const Vector<String> &p_input_names = Vector<String>());
	Variant execute(const Array &p_inputs = Array(), Object *p_base = nullptr, bool p_show_error = true,
					bool p_const_calls_only = false);
	bool has_execute_failed() const { return execute_failed; }
	String get_error_text() const { return error_text; }

	Expression() = default;
	~Expression() override;

protected:
	static void _bind_methods();

	// Reads the next token at read_position; a lexical error is noted, the token
	// becomes TOKEN_ERROR and the result ERR_PARSE_ERROR. A subclass may replace it
	// to give the parser other lexical rules.
	virtual Error _get_token(Token &r_token);
	void _note_error(const String &p_message);

	String expression_text;
	int32_t read_position = 0;
	String error_text;
	bool error_set = true;

private:
	ENode *root_node = nullptr;
	ENode *node_list = nullptr;
	Vector<String> input_name_list;
	bool execute_failed = false;
	bool math_functions_only = false;
	int parse_depth = 0;

	Error _parse_string(char32_t p_quote, Token &r_token);
	Error _parse_number(char32_t p_first, Token &r_token);
	Error _parse_name(char32_t p_first, Token &r_token);
	Error _parse_input(Token &r_token);
	char32_t _read_char();
	char32_t _peek_char() const;

	template <typename T>
	T *_alloc_node();
	void _free_nodes();
	void _adopt(ENode *p_parent, const ENode *p_child);
	ENode *_parse_expression();
	ENode *_parse_operand();
	ENode *_parse_postfix(ENode *p_operand);
	ENode *_parse_array();
	ENode *_parse_dictionary();
	bool _parse_arguments(ENode *p_owner, Vector<ENode *> &r_arguments);
	ENode *_reduce(Vector<ExpressionNode> &r_items);

	bool _evaluate_node(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret,
						String &r_error_str, bool p_const_calls_only);
	bool _evaluate_call(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret,
						String &r_error_str, bool p_const_calls_only);
	bool _evaluate_list(const Array &p_inputs, Object *p_instance, const Vector<ENode *> &p_nodes,
						Vector<Variant> &r_values, String &r_error_str, bool p_const_calls_only);
	static void _call_const(Variant &p_base, const StringName &p_method, const Variant **p_args, int p_argcount,
							Variant &r_ret, Callable::CallError &r_error);
};
