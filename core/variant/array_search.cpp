// Array searches, in-place reordering and the ordering of whole arrays.
//
// The forms that take a Callable call it on the caller's thread, once per visit
// or comparison. They hold a reference to the element buffer they started
// with, so a callable that changes the array cannot make them leave it.

#include "core/variant/array.h"

#include "core/math/math_funcs.h"
#include "core/templates/sort_array.h"
#include "core/variant/array_shared.h"
#include "core/variant/variant.h"

namespace {

// The default element ordering of sort and bsearch: the `<` operator; an
// invalid evaluation (values that do not compare) counts as false.
bool evaluates_true(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool &r_valid) {
	Variant result;
	Variant::evaluate(p_op, p_a, p_b, result, r_valid);
	return r_valid && result.booleanize();
}

struct ArrayElementLess {
	bool operator()(const Variant &p_a, const Variant &p_b) const {
		bool valid = false;
		return evaluates_true(Variant::OP_LESS, p_a, p_b, valid);
	}
};

// The caller's ordering: a is before b when the callable called with (a, b)
// answers a value other than its type's zero. A failed call is reported and
// counts as false.
struct CallableComparator {
	const Callable &func;

	bool operator()(const Variant &p_l, const Variant &p_r) const {
		const Variant *args[2] = {&p_l, &p_r};
		Callable::CallError err;
		Variant res;
		func.callp(args, 2, res, err);
		ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, false,
							"Error calling compare method: " + Variant::get_callable_error_text(func, args, 2, err));
		return res.booleanize();
	}
};

// Calls p_callable with one element; on failure r_error_text explains it.
bool call_on(const Callable &p_callable, const Variant &p_element, Variant &r_result, String &r_error_text) {
	const Variant *args[1] = {&p_element};
	Callable::CallError call_error;
	p_callable.callp(args, 1, r_result, call_error);
	if (call_error.error == Callable::CallError::CALL_OK) {
		return true;
	}
	r_error_text = Variant::get_callable_error_text(p_callable, args, 1, call_error);
	return false;
}

template <typename Less>
int binary_search(const Vector<Variant> &p_elements, const Variant &p_value, bool p_before, const Less &p_less) {
	int lo = 0;
	int hi = int(p_elements.size());
	while (lo < hi) {
		const int mid = lo + (hi - lo) / 2;
		const bool go_right = p_before ? p_less(p_elements[mid], p_value) : !p_less(p_value, p_elements[mid]);
		if (go_right) {
			lo = mid + 1;
		} else {
			hi = mid;
		}
	}
	return lo;
}

// The index of the element that wins under p_op against every other, earliest
// first; -1 when some comparison is invalid.
int extreme_index(const Array &p_array, Variant::Operator p_op) {
	int best = 0;
	for (int i = 1; i < p_array.size(); i++) {
		bool valid = false;
		const bool wins = evaluates_true(p_op, p_array[i], p_array[best], valid);
		if (!valid) {
			return -1;
		}
		if (wins) {
			best = i;
		}
	}
	return best;
}

} // namespace

int Array::find(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "find"), -1);
	if (p_from < 0) {
		return -1;
	}
	for (int i = p_from; i < size(); i++) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::rfind(const Variant &p_value, int p_from) const {
	if (_p->array.is_empty()) {
		return -1;
	}
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "rfind"), -1);
	if (p_from < 0) {
		p_from += size();
	}
	if (p_from < 0 || p_from >= size()) {
		p_from = size() - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			return i;
		}
	}
	return -1;
}

int Array::count(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "count"), 0);
	int amount = 0;
	for (int i = 0; i < size(); i++) {
		if (StringLikeVariantComparator::compare(_p->array[i], value)) {
			amount++;
		}
	}
	return amount;
}

bool Array::has(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "use 'has'"), false);
	return find(value) != -1;
}

int Array::bsearch(const Variant &p_value, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "binary search"), -1);
	return binary_search(_p->array, value, p_before, ArrayElementLess());
}

int Array::bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "custom binary search"), -1);
	const Vector<Variant> elements = _p->array;
	return binary_search(elements, value, p_before, CallableComparator{p_callable});
}

// Only a bool answer counts: other values are reported, unlike filter's.
int Array::find_custom(const Callable &p_callable, int p_from) const {
	int ret = -1;
	const Vector<Variant> elements = _p->array;
	if (p_from < 0 || elements.is_empty()) {
		return ret;
	}
	for (int i = p_from; i < int(elements.size()); i++) {
		Variant res;
		String error_text;
		if (!call_on(p_callable, elements[i], res, error_text)) {
			ERR_FAIL_V_MSG(ret, vformat("Error calling method from 'find_custom': %s.", error_text));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, ret,
							"Error on method from 'find_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return ret;
}

int Array::rfind_custom(const Callable &p_callable, int p_from) const {
	const Vector<Variant> elements = _p->array;
	const int count = int(elements.size());
	if (count == 0) {
		return -1;
	}
	if (p_from < 0) {
		p_from += count;
	}
	if (p_from < 0 || p_from >= count) {
		p_from = count - 1;
	}
	for (int i = p_from; i >= 0; i--) {
		Variant res;
		String error_text;
		if (!call_on(p_callable, elements[i], res, error_text)) {
			ERR_FAIL_V_MSG(-1, vformat("Error calling method from 'rfind_custom': %s.", error_text));
		}
		ERR_FAIL_COND_V_MSG(res.get_type() != Variant::Type::BOOL, -1,
							"Error on method from 'rfind_custom': Return type of callable must be boolean.");
		if (res.operator bool()) {
			return i;
		}
	}
	return -1;
}

Variant Array::min() const {
	if (is_empty()) {
		return Variant();
	}
	const int best = extreme_index(*this, Variant::OP_LESS);
	return best < 0 ? Variant() : _p->array[best];
}

Variant Array::max() const {
	if (is_empty()) {
		return Variant();
	}
	const int best = extreme_index(*this, Variant::OP_GREATER);
	return best < 0 ? Variant() : _p->array[best];
}

// SortArray's scans stay inside the range whatever the ordering answers, so
// NaN or mixed element types only leave the order unspecified.
void Array::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	SortArray<Variant, ArrayElementLess> sorter;
	sorter.sort(_p->array.ptrw(), _p->array.size());
}

// Sorts the unshared buffer in place while a second reference keeps it alive:
// should the callable write to the array, the array unshares away from the
// buffer being sorted, and the sorted buffer replaces whatever it wrote.
void Array::sort_custom(const Callable &p_callable) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return;
	}
	Variant *write = _p->array.ptrw();
	const Vector<Variant> sorting = _p->array;
	SortArray<Variant, CallableComparator, true> sorter{CallableComparator{p_callable}};
	sorter.sort(write, sorting.size());
	_p->array = sorting;
}

// Draws from the process-wide generator, so it advances the script's random sequence.
void Array::shuffle() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	const int count = size();
	if (count < 2) {
		return;
	}
	Variant *write = _p->array.ptrw();
	for (int i = count - 1; i >= 1; i--) {
		const uint32_t j = Math::rand() % uint32_t(i + 1);
		std::swap(write[i], write[j]);
	}
}

void Array::reverse() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant *write = _p->array.ptrw();
	const int count = size();
	for (int i = 0; i < count / 2; i++) {
		std::swap(write[i], write[count - 1 - i]);
	}
}

namespace array_search_local {

int array_compare(const Array &p_a, const Array &p_b, int p_recursion_count);

// -1, 0 or 1 as p_a orders before, ties with or orders after p_b. Nested arrays
// are compared once per level, so the cost stays linear in the nesting depth.
int element_compare(const Variant &p_a, const Variant &p_b, int p_recursion_count) {
	if (p_a.get_type() == Variant::ARRAY && p_b.get_type() == Variant::ARRAY) {
		return array_compare(p_a.operator Array(), p_b.operator Array(), p_recursion_count + 1);
	}
	if (p_a < p_b) {
		return -1;
	}
	return p_b < p_a ? 1 : 0;
}

// Nesting deeper than 100 levels (an array holding itself) is reported, and the
// arrays there tie, as equality treats them.
int array_compare(const Array &p_a, const Array &p_b, int p_recursion_count) {
	if (p_a.is_same_instance(p_b)) {
		return 0;
	}
	if (p_recursion_count > 100) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	const int common = p_a.size() < p_b.size() ? p_a.size() : p_b.size();
	for (int i = 0; i < common; i++) {
		const int order = element_compare(p_a[i], p_b[i], p_recursion_count);
		if (order != 0) {
			return order;
		}
	}
	if (p_a.size() == p_b.size()) {
		return 0;
	}
	return p_a.size() < p_b.size() ? -1 : 1;
}

} // namespace array_search_local

bool Array::recursive_less(const Array &p_array, int p_recursion_count) const {
	return array_search_local::array_compare(*this, p_array, p_recursion_count) < 0;
}
