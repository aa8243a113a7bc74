// Expression text from outside (typed into a field, read from a translation
// file): parsing must end with a tree or a parse error for any text, whatever
// its nesting, and evaluating what parsed must end with a value or an
// execution error. Evaluation runs without a base object and with const calls
// only, as callers run untrusted text; the generator-changing functions are
// refused by the math-only switch, so runs stay reproducible.

#include "fuzz/fuzz_setup.h"

#include "core/math/expression.h"

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const String text = String::from_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Ref<Expression> expression;
	expression.instantiate();
	expression->set_math_functions_only(true);
	const Vector<String> names = {"a", "b"};
	if (expression->parse(text, names) != OK) {
		FUZZ_CHECK(!expression->get_error_text().is_empty());
		return 0;
	}
	Array inputs;
	inputs.push_back(1);
	inputs.push_back(2.5);
	expression->execute(inputs, nullptr, false, true);
	if (expression->has_execute_failed()) {
		FUZZ_CHECK(!expression->get_error_text().is_empty());
	}
	return 0;
}
