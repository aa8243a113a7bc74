#include "core/string/plural_rules.h"

#include "core/error/error_macros.h"
#include "core/math/expression.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

namespace plural_rules_local {

// Deeper conditional chains than this are refused; the longest rule in use
// nests five levels.
constexpr int MAX_TEST_DEPTH = 64;

const Vector<String> &input_names() {
	static const Vector<String> names = [] {
		Vector<String> list;
		list.push_back("n");
		return list;
	}();
	return names;
}

// Index of the first p_char outside parentheses; the parenthesis state is a
// flag, not a depth count.
int find_top_level(const String &p_text, char32_t p_char) {
	bool in_parenthesis = false;
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (c == '(' && !in_parenthesis) {
			in_parenthesis = true;
		} else if (c == ')' && in_parenthesis) {
			in_parenthesis = false;
		} else if (c == p_char && !in_parenthesis) {
			return i;
		}
	}
	return -1;
}

// The text without one pair of parentheses that encloses all of it.
String strip_enclosing(const String &p_text) {
	if (!p_text.begins_with("(") || !p_text.ends_with(")") || p_text.length() < 2) {
		return p_text;
	}
	int depth = 0;
	for (int i = 1; i < p_text.length() - 1 && depth >= 0; i++) {
		if (p_text[i] == '(') {
			depth++;
		} else if (p_text[i] == ')') {
			depth--;
		}
	}
	return depth == 0 ? p_text.substr(1, p_text.length() - 2) : p_text;
}

int variant_to_index(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::BOOL:
			return bool(p_value) ? 1 : 0;
		case Variant::INT:
			return int(int64_t(p_value));
		case Variant::FLOAT:
			return int(p_value);
		case Variant::STRING:
			return int(String(p_value).to_int());
		default:
			return 0;
	}
}

} // namespace plural_rules_local

PluralRules::EQNode::~EQNode() {
	if (then_node) {
		memdelete(then_node);
	}
	if (else_node) {
		memdelete(else_node);
	}
}

PluralRules::PluralRules(int p_nplurals, const String &p_rule) : nplurals(p_nplurals), rule_text(p_rule) {
	cache.set_capacity(64);
	root = memnew(EQNode);
}

PluralRules::~PluralRules() {
	memdelete(root);
	if (expr) {
		memdelete(expr);
	}
}

bool PluralRules::build_tests(const String &p_text, EQNode *p_node, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > plural_rules_local::MAX_TEST_DEPTH, false,
						"Invalid plural rules format. Conditional expressions are nested too deeply.");
	const String rule = plural_rules_local::strip_enclosing(p_text);
	const int q = plural_rules_local::find_top_level(rule, '?');
	if (q == -1) {
		p_node->expression = rule.strip_edges();
		return true;
	}
	const int c = plural_rules_local::find_top_level(rule, ':');
	ERR_FAIL_COND_V_MSG(c < q, false,
						vformat("Invalid plural rules format. Missing ':' for '?' in \"%s\".", rule.strip_edges()));
	p_node->expression = rule.substr(0, q).strip_edges();
	p_node->then_node = memnew(EQNode);
	if (!build_tests(rule.substr(q + 1, c - q - 1).strip_edges(), p_node->then_node, p_depth + 1)) {
		return false;
	}
	p_node->else_node = memnew(EQNode);
	return build_tests(rule.substr(c + 1).strip_edges(), p_node->else_node, p_depth + 1);
}

PluralRules *PluralRules::parse(const String &p_rules) {
	const int nplurals_eq = p_rules.find_char('=');
	ERR_FAIL_COND_V_MSG(nplurals_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `nplurals`.");
	const int nplurals_semi_col = p_rules.find_char(';', nplurals_eq);
	ERR_FAIL_COND_V_MSG(nplurals_semi_col == -1, nullptr,
						"Invalid plural rules format. Missing semicolon for `nplurals`.");
	const String nplurals_str = p_rules.substr(nplurals_eq + 1, nplurals_semi_col - (nplurals_eq + 1)).strip_edges();
	ERR_FAIL_COND_V_MSG(!nplurals_str.is_valid_int(), nullptr,
						"Invalid plural rules format. `nplurals` should be an integer.");
	const int64_t count = nplurals_str.to_int();
	ERR_FAIL_COND_V_MSG(count < 1, nullptr, "Invalid plural rules format. `nplurals` should be at least 1.");
	const int expression_eq = p_rules.find_char('=', nplurals_semi_col + 1);
	ERR_FAIL_COND_V_MSG(expression_eq == -1, nullptr, "Invalid plural rules format. Missing equal sign for `plural`.");
	const int expression_start = expression_eq + 1;
	int expression_end = p_rules.rfind_char(';');
	if (expression_end <= expression_eq) {
		WARN_PRINT("Invalid plural rules format. Missing semicolon at the end of `plural` expression. Assuming ends at "
				   "the end of the string.");
		expression_end = p_rules.length();
	}
	ERR_FAIL_COND_V_MSG(expression_end <= expression_start, nullptr,
						"Invalid plural rules format. `plural` expression is empty.");
	const String rule = p_rules.substr(expression_start, expression_end - expression_start).strip_edges();
	// Counts beyond 32 bits cannot index forms; they are held clamped.
	PluralRules *rules = memnew(PluralRules(int(MIN(count, int64_t(INT32_MAX))), rule));
	if (!build_tests(rules->rule_text, rules->root, 0)) {
		memdelete(rules);
		return nullptr;
	}
	rules->expr = memnew(Expression);
	return rules;
}

int PluralRules::_eq_test(const Array &p_inputs, const EQNode *p_node, const Variant &p_result) {
	if (p_node == nullptr) {
		return plural_rules_local::variant_to_index(p_result);
	}
	const Error err = expr->parse(p_node->expression, plural_rules_local::input_names());
	ERR_FAIL_COND_V_MSG(
			err != OK, 0,
			vformat("Cannot parse expression \"%s\". Error: %s", p_node->expression, expr->get_error_text()));
	const Variant value = expr->execute(p_inputs, nullptr, true, false);
	ERR_FAIL_COND_V_MSG(expr->has_execute_failed(), 0,
						vformat("Cannot evaluate expression \"%s\".", p_node->expression));
	const EQNode *next = value.is_zero() ? p_node->else_node : p_node->then_node;
	return _eq_test(p_inputs, next, value);
}

int PluralRules::evaluate(int p_n) {
	const int *cached = cache.getptr(p_n);
	if (cached) {
		return *cached;
	}
	Array inputs;
	inputs.push_back(p_n);
	const int index = _eq_test(inputs, root, 0);
	cache.insert(p_n, index);
	return index;
}
