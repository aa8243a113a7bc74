// Array operations driven by a caller's Callable: filter, map, reduce, any, all.
//
// Each works on the element buffer as it was when the operation began (a
// shared reference, no copy), so a callable that changes the array cannot make
// the walk leave the buffer; such changes are not seen by the walk.

#include "core/variant/array.h"

#include "core/variant/array_shared.h"

namespace {

// Calls p_callable with p_arguments; on failure r_error_text explains it.
bool call_with(const Callable &p_callable, const Variant **p_arguments, int p_argcount, Variant &r_result,
			   String &r_error_text) {
	Callable::CallError call_error;
	p_callable.callp(p_arguments, p_argcount, r_result, call_error);
	if (call_error.error == Callable::CallError::CALL_OK) {
		return true;
	}
	r_error_text = Variant::get_callable_error_text(p_callable, p_arguments, p_argcount, call_error);
	return false;
}

// Whether p_callable's truth value is p_wanted for some element, stopping at the
// first; false with r_error_text when a call fails.
bool find_answer(const Vector<Variant> &p_elements, const Callable &p_callable, bool p_wanted, bool &r_found,
				 String &r_error_text) {
	const Vector<Variant> elements = p_elements;
	for (int i = 0; i < int(elements.size()); i++) {
		const Variant *argptrs[1] = {&elements[i]};
		Variant result;
		if (!call_with(p_callable, argptrs, 1, result, r_error_text)) {
			return false;
		}
		if (result.booleanize() == p_wanted) {
			r_found = true;
			return true;
		}
	}
	r_found = false;
	return true;
}

} // namespace

Array Array::filter(const Callable &p_callable) const {
	const Vector<Variant> elements = _p->array;
	Array new_arr;
	if (new_arr._p->array.resize(elements.size()) != OK) {
		return Array();
	}
	new_arr._p->typed = _p->typed;
	Variant *write = new_arr._p->array.ptrw();
	int kept = 0;
	for (int j = 0; j < int(elements.size()); j++) {
		const Variant *argptrs[1] = {&elements[j]};
		Variant result;
		String error_text;
		if (!call_with(p_callable, argptrs, 1, result, error_text)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'filter': %s.", error_text));
		}
		if (result.booleanize()) {
			write[kept++] = elements[j];
		}
	}
	new_arr._p->array.resize(kept);
	return new_arr;
}

Array Array::map(const Callable &p_callable) const {
	const Vector<Variant> elements = _p->array;
	Array new_arr;
	if (new_arr._p->array.resize(elements.size()) != OK) {
		return Array();
	}
	Variant *write = new_arr._p->array.ptrw();
	for (int i = 0; i < int(elements.size()); i++) {
		const Variant *argptrs[1] = {&elements[i]};
		String error_text;
		if (!call_with(p_callable, argptrs, 1, write[i], error_text)) {
			ERR_FAIL_V_MSG(Array(), vformat("Error calling method from 'map': %s.", error_text));
		}
	}
	return new_arr;
}

Variant Array::reduce(const Callable &p_callable, const Variant &p_accum) const {
	const Vector<Variant> elements = _p->array;
	Variant ret = p_accum;
	int start = 0;
	if (ret.hash_compare(Variant()) && !elements.is_empty()) {
		ret = elements[0];
		start = 1;
	}
	for (int i = start; i < int(elements.size()); i++) {
		const Variant *argptrs[2] = {&ret, &elements[i]};
		Variant result;
		String error_text;
		if (!call_with(p_callable, argptrs, 2, result, error_text)) {
			ERR_FAIL_V_MSG(Variant(), vformat("Error calling method from 'reduce': %s.", error_text));
		}
		ret = result;
	}
	return ret;
}

bool Array::any(const Callable &p_callable) const {
	bool found = false;
	String error_text;
	if (!find_answer(_p->array, p_callable, true, found, error_text)) {
		ERR_FAIL_V_MSG(false, vformat("Error calling method from 'any': %s.", error_text));
	}
	return found;
}

bool Array::all(const Callable &p_callable) const {
	bool found = false;
	String error_text;
	if (!find_answer(_p->array, p_callable, false, found, error_text)) {
		ERR_FAIL_V_MSG(false, vformat("Error calling method from 'all': %s.", error_text));
	}
	return !found;
}
