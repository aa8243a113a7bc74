// Array operations that add, replace or remove elements. Each refuses a
// read-only array and validates stored values against the element type.

#include "core/variant/array.h"

#include "core/variant/array_shared.h"

void Array::set(int p_index, const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "set"));
	ERR_FAIL_INDEX(p_index, size());
	_p->array.ptrw()[p_index] = value;
}

void Array::push_back(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (!_p->typed.is_typed()) {
		_p->array.push_back(p_value);
		return;
	}
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_back"));
	_p->array.push_back(static_cast<Variant &&>(value));
}

void Array::push_front(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "push_front"));
	_p->array.insert(0, value);
}

void Array::append_array(const Array &p_array) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	// A copy of the source's buffer: appending an array to itself doubles it.
	Vector<Variant> other = p_array._p->array;
	if (_p->typed.is_typed() && !_p->typed.includes_type(p_array._p->typed)) {
		Variant *write = other.ptrw();
		for (int i = 0; i < int(other.size()); i++) {
			ERR_FAIL_COND(!_p->typed.validate(write[i], "append_array"));
		}
	}
	_p->array.append_array(other);
}

Error Array::insert(int p_pos, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed.validate(value, "insert"), ERR_INVALID_PARAMETER);
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size() + 1, ERR_INVALID_PARAMETER,
						 vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the "
								 "array untouched.",
								 p_pos, size()));
	return _p->array.insert(p_pos, value);
}

Error Array::resize(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	const int old_size = size();
	const Error err = _p->array.resize(p_new_size);
	if (err != OK) {
		return err;
	}
	_fill_defaults(old_size);
	return OK;
}

Error Array::reserve(int p_new_size) {
	ERR_FAIL_COND_V_MSG(_p->read_only, ERR_LOCKED, "Array is in read-only state.");
	return _p->array.reserve(p_new_size);
}

void Array::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	_p->array.clear();
}

void Array::fill(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "fill"));
	_p->array.fill(value);
}

void Array::erase(const Variant &p_value) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	Variant value = p_value;
	ERR_FAIL_COND(!_p->typed.validate(value, "erase"));
	for (int i = 0; i < size(); i++) {
		if (_p->array[i].hash_compare(value)) {
			_p->array.remove_at(i);
			return;
		}
	}
}

void Array::remove_at(int p_pos) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_MSG(p_pos, _p->array.size(),
					   vformat("The calculated index %d is out of bounds (the array has %d elements). Leaving the "
							   "array untouched.",
							   p_pos, size()));
	_p->array.remove_at(p_pos);
}

Variant Array::pop_back() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const Variant ret = _p->array[_p->array.size() - 1];
	_p->array.resize(_p->array.size() - 1);
	return ret;
}

Variant Array::pop_front() {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	const Variant ret = _p->array[0];
	_p->array.remove_at(0);
	return ret;
}

Variant Array::pop_at(int p_pos) {
	ERR_FAIL_COND_V_MSG(_p->read_only, Variant(), "Array is in read-only state.");
	if (_p->array.is_empty()) {
		return Variant();
	}
	if (p_pos < 0) {
		p_pos += size();
	}
	ERR_FAIL_INDEX_V_MSG(p_pos, _p->array.size(), Variant(),
						 vformat("The calculated index %s is out of bounds (the array has %s elements). Leaving the "
								 "array untouched and returning `null`.",
								 p_pos, size()));
	const Variant ret = _p->array[p_pos];
	_p->array.remove_at(p_pos);
	return ret;
}
