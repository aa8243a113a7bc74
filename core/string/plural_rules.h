#pragma once

// A gettext plural-forms rule ("nplurals=2; plural=(n != 1);") that answers
// the plural form index for a count. The rule is split at its top-level "?"
// and ":" into a tree of tests whose texts the expression evaluator runs with
// the single input n; results are cached per count (64 most recent counts).
// One rules object serves one thread at a time: evaluate writes its cache.

#include "core/string/ustring.h"
#include "core/templates/lru.h"

class Array;
class Expression;
class Variant;
template <typename T>
class Ref;

class PluralRules {
public:
	// A test (inner node) or a value expression (leaf); an inner node has both
	// children, a leaf neither. Owns its children.
	struct EQNode {
		String expression;
		EQNode *then_node = nullptr;
		EQNode *else_node = nullptr;
		~EQNode();
	};

private:
	LRUCache<int, int> cache;
	int nplurals = 1;
	String rule_text;
	EQNode *root = nullptr;
	Expression *expr = nullptr;

	PluralRules(int p_nplurals, const String &p_rule);
	int _eq_test(const Array &p_inputs, const EQNode *p_node, const Variant &p_result);
	// False, with a report, when a "?" has no matching ":".
	static bool build_tests(const String &p_text, EQNode *p_node, int p_depth);

public:
	// A new rules object, owned by the caller, or null after a report.
	static PluralRules *parse(const String &p_rules);

	int evaluate(int p_n);
	int get_nplurals() const { return nplurals; }
	String get_rule_text() const { return rule_text; }

	~PluralRules();
	PluralRules(const PluralRules &) = delete;
	PluralRules &operator=(const PluralRules &) = delete;
};
