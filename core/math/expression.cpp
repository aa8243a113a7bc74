#include "core/math/expression_nodes.h"

#include "core/object/method_bind_templates.h"

void Expression::_bind_methods() {
	ClassDB::bind_method("parse", &Expression::parse, Vector<String>());
	ClassDB::bind_method("execute", &Expression::execute, Array(), static_cast<Object *>(nullptr), true, false);
	ClassDB::bind_method("has_execute_failed", &Expression::has_execute_failed);
	ClassDB::bind_method("get_error_text", &Expression::get_error_text);
}

Expression::~Expression() {
	_free_nodes();
}

Error Expression::parse(const String &p_expression, const Vector<String> &p_input_names) {
	_free_nodes();
	error_text = String();
	error_set = false;
	read_position = 0;
	parse_depth = 0;
	input_name_list = p_input_names;
	expression_text = p_expression;
	root_node = _parse_expression();
	if (error_set) {
		_free_nodes();
		return ERR_INVALID_PARAMETER;
	}
	return OK;
}

Variant Expression::execute(const Array &p_inputs, Object *p_base, bool p_show_error, bool p_const_calls_only) {
	ERR_FAIL_COND_V_MSG(error_set, Variant(), vformat("There was previously a parse error: %s.", error_text));
	execute_failed = false;
	Variant output;
	String error_txt;
	const bool err = _evaluate_node(p_inputs, p_base, root_node, output, error_txt, p_const_calls_only);
	if (err) {
		execute_failed = true;
		error_text = error_txt;
		ERR_FAIL_COND_V_MSG(p_show_error, Variant(), error_text);
	}
	return output;
}
