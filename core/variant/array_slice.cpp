// Array copies: slices and shallow or deep duplicates. Every result is a new,
// writable record with the source's element type; the source never changes.

#include "core/variant/array.h"

#include "core/io/resource.h"
#include "core/variant/array_shared.h"
#include "core/variant/dictionary.h"

namespace array_slice_local {

constexpr int MAX_RECURSION = 100;

} // namespace array_slice_local

Array Array::slice(int p_begin, int p_end, int p_step, bool p_deep) const {
	Array result;
	result._p->typed = _p->typed;
	ERR_FAIL_COND_V_MSG(p_step == 0, result, "Slice step cannot be zero.");
	const int s = size();
	if (s == 0 || (p_begin < -s && p_step < 0) || (p_begin >= s && p_step > 0)) {
		return result;
	}
	int begin = CLAMP(p_begin, -s, s - 1);
	if (begin < 0) {
		begin += s;
	}
	// -s - 1 becomes -1, so a negative step can reach index 0.
	int end = CLAMP(p_end, -s - 1, s);
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V_MSG(p_step > 0 && begin > end, result, "Slice step is positive, but bounds are decreasing.");
	ERR_FAIL_COND_V_MSG(p_step < 0 && begin < end, result, "Slice step is negative, but bounds are increasing.");
	const int count = (end - begin) / p_step + ((end - begin) % p_step != 0 ? 1 : 0);
	if (result._p->array.resize(count) != OK) {
		return result;
	}
	Variant *write = result._p->array.ptrw();
	for (int d = 0; d < count; d++) {
		// In 64 bits: with a step near the int limits, one step past the last index would overflow.
		const int64_t source = int64_t(begin) + int64_t(d) * p_step;
		write[d] = p_deep ? _p->array[source].recursive_duplicate(true, DEEP_DUPLICATE_NONE, 0) : _p->array[source];
	}
	return result;
}

Array Array::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, DEEP_DUPLICATE_NONE, 0);
}

Array Array::duplicate_deep(DeepDuplicateMode p_mode) const {
	return recursive_duplicate(true, p_mode, 0);
}

// Past 100 nested levels (an array holding itself) the level is reported and
// left empty, so the copy ends instead of overflowing the stack.
Array Array::recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	Array result;
	result._p->typed = _p->typed;
	if (p_recursion_count > array_slice_local::MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return result;
	}
	if (!p_deep) {
		result._p->array = _p->array;
		return result;
	}
	const int count = size();
	if (result._p->array.resize(count) != OK) {
		return result;
	}
	Variant *write = result._p->array.ptrw();
	for (int i = 0; i < count; i++) {
		write[i] = _p->array[i].recursive_duplicate(true, p_mode, p_recursion_count + 1);
	}
	// The outermost copy ends the resource copies it started, so one resource
	// met twice within it maps to one copy.
	if (p_recursion_count == 0) {
		Resource::end_variant_duplication();
	}
	return result;
}
