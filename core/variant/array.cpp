#include "core/variant/array.h"

#include "core/math/math_funcs.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array_shared.h"
#include "core/variant/dictionary.h"

Array::Array() {
	_p = memnew(ArrayShared);
	// Without a record the handle stays empty; the allocator has reported it.
	ERR_FAIL_NULL(_p);
	_p->refcount.set(1);
}

Array::Array(std::initializer_list<Variant> p_values) : Array() {
	for (const Variant &value : p_values) {
		push_back(value);
	}
}

Array::Array(const Array &p_array) {
	_ref(p_array);
}

Array &Array::operator=(const Array &p_array) {
	if (this != &p_array) {
		_ref(p_array);
	}
	return *this;
}

Array::~Array() {
	_unref();
}

// A record that is being destroyed refuses the reference: this handle is unchanged.
void Array::_ref(const Array &p_from) {
	ArrayShared *_fp = p_from._p;
	ERR_FAIL_NULL(_fp);
	if (_fp == _p) {
		return;
	}
	const bool success = _fp->refcount.conditional_increment() != 0;
	ERR_FAIL_COND(!success);
	_unref();
	_p = _fp;
}

void Array::_unref() {
	if (_p == nullptr) {
		return;
	}
	if (_p->refcount.decrement() == 0) {
		if (_p->read_only != nullptr) {
			memdelete(_p->read_only);
		}
		memdelete(_p);
	}
	_p = nullptr;
}

int Array::size() const {
	return _p ? int(_p->array.size()) : 0;
}

bool Array::is_empty() const {
	return size() == 0;
}

Variant &Array::operator[](int p_index) {
	CRASH_BAD_INDEX(p_index, size());
	if (_p->read_only != nullptr) {
		*_p->read_only = _p->array[p_index];
		return *_p->read_only;
	}
	return _p->array.ptrw()[p_index];
}

const Variant &Array::operator[](int p_index) const {
	CRASH_BAD_INDEX(p_index, size());
	return _p->array[p_index];
}

Array::Iterator Array::begin() {
	return Iterator{_p->array.ptrw(), _p->read_only};
}

Array::Iterator Array::end() {
	return Iterator{_p->array.ptrw() + _p->array.size(), _p->read_only};
}

const Variant *Array::begin() const {
	return _p->array.ptr();
}

const Variant *Array::end() const {
	return _p->array.ptr() + _p->array.size();
}

const Variant &Array::get(int p_index) const {
	return operator[](p_index);
}

Variant Array::front() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[0];
}

Variant Array::back() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[_p->array.size() - 1];
}

// Draws from the process-wide generator, so it advances the script's random sequence.
Variant Array::pick_random() const {
	ERR_FAIL_COND_V_MSG(_p->array.is_empty(), Variant(), "Can't take value from empty array.");
	return _p->array[int64_t(uint64_t(Math::rand()) % uint64_t(_p->array.size()))];
}

bool Array::is_read_only() const {
	return _p->read_only != nullptr;
}

void Array::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Array::recursive_equal(const Array &p_array, int p_recursion_count) const {
	if (_p == p_array._p) {
		return true;
	}
	const int count = size();
	if (count != p_array.size()) {
		return false;
	}
	if (p_recursion_count > 100) {
		ERR_PRINT("Max recursion reached");
		return true;
	}
	for (int i = 0; i < count; i++) {
		if (!_p->array[i].hash_compare(p_array._p->array[i], p_recursion_count + 1, false)) {
			return false;
		}
	}
	return true;
}

uint32_t Array::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > 100) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	uint32_t hash = hash_murmur3_one_32(Variant::ARRAY);
	const int count = size();
	for (int i = 0; i < count; i++) {
		hash = hash_murmur3_one_32(_p->array[i].recursive_hash(p_recursion_count + 1), hash);
	}
	return hash_fmix32(hash);
}
