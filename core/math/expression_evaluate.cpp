#include "core/math/expression_nodes.h"

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

// Evaluation of a parsed tree: depth first, left to right, the first failure
// ends the evaluation with its message. The tree's height is bounded by the
// parser, so the recursion is too.

namespace expression_evaluate_local {

// A member of a value by name: an object's property or a dictionary's entry.
Variant read_named(const Variant &p_base, const StringName &p_name, bool &r_valid) {
	r_valid = false;
	if (p_base.get_type() == Variant::OBJECT) {
		const Object *object = p_base.get_validated_object();
		return object ? object->get(p_name, &r_valid) : Variant();
	}
	if (p_base.get_type() == Variant::DICTIONARY) {
		const Variant *value = Dictionary(p_base).getptr(String(p_name));
		r_valid = value != nullptr;
		return value ? *value : Variant();
	}
	return Variant();
}

// An element of a value by key: a dictionary's entry, an array's element
// (negative indices from the end), an object's property named by a string.
Variant read_keyed(const Variant &p_base, const Variant &p_key, bool &r_valid) {
	r_valid = false;
	switch (p_base.get_type()) {
		case Variant::DICTIONARY: {
			const Variant *value = Dictionary(p_base).getptr(p_key);
			r_valid = value != nullptr;
			return value ? *value : Variant();
		}
		case Variant::ARRAY: {
			if (p_key.get_type() != Variant::INT && p_key.get_type() != Variant::FLOAT) {
				return Variant();
			}
			const Array array = p_base;
			int64_t index = int64_t(p_key);
			index = index < 0 ? index + array.size() : index;
			if (index < 0 || index >= array.size()) {
				return Variant();
			}
			r_valid = true;
			return array[int(index)];
		}
		case Variant::OBJECT:
			if (p_key.get_type() == Variant::STRING || p_key.get_type() == Variant::STRING_NAME) {
				return read_named(p_base, StringName(String(p_key)), r_valid);
			}
			return Variant();
		default:
			return Variant();
	}
}

String tr(const char *p_message) {
	return translate_runtime(p_message);
}

} // namespace expression_evaluate_local

using namespace ExpressionNodes;

bool Expression::_evaluate_list(const Array &p_inputs, Object *p_instance, const Vector<ENode *> &p_nodes,
								Vector<Variant> &r_values, String &r_error_str, bool p_const_calls_only) {
	r_values.resize(p_nodes.size());
	for (int i = 0; i < p_nodes.size(); i++) {
		if (_evaluate_node(p_inputs, p_instance, p_nodes[i], r_values.write[i], r_error_str, p_const_calls_only)) {
			return true;
		}
	}
	return false;
}

void Expression::_call_const(Variant &p_base, const StringName &p_method, const Variant **p_args, int p_argcount,
							 Variant &r_ret, Callable::CallError &r_error) {
	if (p_base.get_type() == Variant::OBJECT) {
		Object *object = p_base.get_validated_object();
		if (!object) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_ret = object->call_const(p_method, p_args, p_argcount, r_error);
		return;
	}
	if (!Variant::has_builtin_method(p_base.get_type(), p_method)) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	if (!Variant::is_builtin_method_const(p_base.get_type(), p_method)) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		return;
	}
	p_base.callp(p_method, p_args, p_argcount, r_ret, r_error);
}

bool Expression::_evaluate_node(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret,
								String &r_error_str, bool p_const_calls_only) {
	using namespace expression_evaluate_local;
	switch (p_node->kind) {
		case ENode::KIND_INPUT: {
			const InputNode *in = static_cast<const InputNode *>(p_node);
			if (in->index < 0 || in->index >= p_inputs.size()) {
				r_error_str = vformat(tr("Invalid input %d (not passed) in expression"), in->index);
				return true;
			}
			r_ret = p_inputs[in->index];
		} break;
		case ENode::KIND_CONSTANT:
			r_ret = static_cast<const ConstantNode *>(p_node)->value;
			break;
		case ENode::KIND_SELF:
			if (!p_instance) {
				r_error_str = tr("self can't be used because instance is null (not passed)");
				return true;
			}
			r_ret = p_instance;
			break;
		case ENode::KIND_OPERATOR: {
			const OperatorNode *op = static_cast<const OperatorNode *>(p_node);
			Variant a;
			if (_evaluate_node(p_inputs, p_instance, op->operands[0], a, r_error_str, p_const_calls_only)) {
				return true;
			}
			Variant b;
			if (op->operands[1] &&
				_evaluate_node(p_inputs, p_instance, op->operands[1], b, r_error_str, p_const_calls_only)) {
				return true;
			}
			bool valid = true;
			Variant::evaluate(op->op, a, b, r_ret, valid);
			if (!valid) {
				r_error_str =
						vformat(tr("Invalid operands to operator %s, %s and %s."), Variant::get_operator_name(op->op),
								Variant::get_type_name(a.get_type()), Variant::get_type_name(b.get_type()));
				return true;
			}
		} break;
		case ENode::KIND_INDEX: {
			const IndexNode *index = static_cast<const IndexNode *>(p_node);
			Variant base;
			Variant idx;
			if (_evaluate_node(p_inputs, p_instance, index->base, base, r_error_str, p_const_calls_only) ||
				_evaluate_node(p_inputs, p_instance, index->index, idx, r_error_str, p_const_calls_only)) {
				return true;
			}
			bool valid = false;
			r_ret = read_keyed(base, idx, valid);
			if (!valid) {
				r_error_str = vformat(tr("Invalid index of type %s for base type %s"),
									  Variant::get_type_name(idx.get_type()), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::KIND_NAMED_INDEX: {
			const NamedIndexNode *index = static_cast<const NamedIndexNode *>(p_node);
			Variant base;
			if (_evaluate_node(p_inputs, p_instance, index->base, base, r_error_str, p_const_calls_only)) {
				return true;
			}
			bool valid = false;
			r_ret = read_named(base, index->name, valid);
			if (!valid) {
				r_error_str = vformat(tr("Invalid named index '%s' for base type %s"), String(index->name),
									  Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::KIND_ARRAY: {
			const ArrayNode *array = static_cast<const ArrayNode *>(p_node);
			Vector<Variant> values;
			if (_evaluate_list(p_inputs, p_instance, array->elements, values, r_error_str, p_const_calls_only)) {
				return true;
			}
			Array result;
			result.resize(values.size());
			for (int i = 0; i < values.size(); i++) {
				result.set(i, values[i]);
			}
			r_ret = result;
		} break;
		case ENode::KIND_DICTIONARY: {
			const DictionaryNode *dictionary = static_cast<const DictionaryNode *>(p_node);
			Dictionary result;
			for (int i = 0; i + 1 < dictionary->entries.size(); i += 2) {
				Variant key;
				Variant value;
				if (_evaluate_node(p_inputs, p_instance, dictionary->entries[i], key, r_error_str,
								   p_const_calls_only) ||
					_evaluate_node(p_inputs, p_instance, dictionary->entries[i + 1], value, r_error_str,
								   p_const_calls_only)) {
					return true;
				}
				result[key] = value;
			}
			r_ret = result;
		} break;
		default:
			return _evaluate_call(p_inputs, p_instance, p_node, r_ret, r_error_str, p_const_calls_only);
	}
	return false;
}

bool Expression::_evaluate_call(const Array &p_inputs, Object *p_instance, const ENode *p_node, Variant &r_ret,
								String &r_error_str, bool p_const_calls_only) {
	using namespace expression_evaluate_local;
	const Vector<ENode *> *argument_nodes = nullptr;
	const CallNode *call = nullptr;
	if (p_node->kind == ENode::KIND_CONSTRUCTOR) {
		argument_nodes = &static_cast<const ConstructorNode *>(p_node)->arguments;
	} else if (p_node->kind == ENode::KIND_BUILTIN_FUNC) {
		argument_nodes = &static_cast<const BuiltinFuncNode *>(p_node)->arguments;
	} else {
		call = static_cast<const CallNode *>(p_node);
		argument_nodes = &call->arguments;
	}
	Variant base;
	if (call && _evaluate_node(p_inputs, p_instance, call->base, base, r_error_str, p_const_calls_only)) {
		return true;
	}
	Vector<Variant> values;
	if (_evaluate_list(p_inputs, p_instance, *argument_nodes, values, r_error_str, p_const_calls_only)) {
		return true;
	}
	Vector<const Variant *> arguments;
	arguments.resize(values.size());
	for (int i = 0; i < values.size(); i++) {
		arguments.write[i] = &values[i];
	}
	const Variant **argp = arguments.ptrw();
	Callable::CallError ce;
	if (p_node->kind == ENode::KIND_CONSTRUCTOR) {
		const Variant::Type type = static_cast<const ConstructorNode *>(p_node)->value_type;
		Variant::construct(type, r_ret, argp, arguments.size(), ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			r_error_str = vformat(tr("Invalid arguments to construct '%s'"), Variant::get_type_name(type));
			return true;
		}
	} else if (p_node->kind == ENode::KIND_BUILTIN_FUNC) {
		const StringName &function = static_cast<const BuiltinFuncNode *>(p_node)->function;
		r_ret = Variant();
		Variant::call_utility_function(function, &r_ret, argp, arguments.size(), ce);
		if (ce.error != Callable::CallError::CALL_OK) {
			r_error_str = "Builtin call failed: " +
						  Variant::get_call_error_text(nullptr, function, argp, arguments.size(), ce);
			return true;
		}
	} else {
		if (p_const_calls_only) {
			_call_const(base, call->method, argp, arguments.size(), r_ret, ce);
		} else {
			base.callp(call->method, argp, arguments.size(), r_ret, ce);
		}
		if (ce.error != Callable::CallError::CALL_OK) {
			r_error_str = vformat(tr("On call to '%s':"), String(call->method));
			return true;
		}
	}
	return false;
}
