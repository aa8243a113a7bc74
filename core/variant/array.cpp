#include "core/variant/array.h"

#include "core/templates/hashfuncs.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

struct ArrayPrivate {
	AtomicRefCount refcount;
	Vector<Variant> array;
};

Array::Array() {
	_p = memnew(ArrayPrivate);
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
	_ref(p_array);
	return *this;
}

Array::~Array() {
	_unref();
}

// A record that is being destroyed refuses the reference: this handle is unchanged.
void Array::_ref(const Array &p_from) {
	ArrayPrivate *_fp = p_from._p;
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
	return _p->array.ptrw()[p_index];
}

const Variant &Array::operator[](int p_index) const {
	CRASH_BAD_INDEX(p_index, size());
	return _p->array[p_index];
}

void Array::set(int p_index, const Variant &p_value) {
	ERR_FAIL_INDEX(p_index, size());
	_p->array.ptrw()[p_index] = p_value;
}

const Variant &Array::get(int p_index) const {
	return operator[](p_index);
}

void Array::push_back(const Variant &p_value) {
	ERR_FAIL_NULL(_p);
	_p->array.push_back(p_value);
}

Error Array::resize(int p_new_size) {
	ERR_FAIL_NULL_V(_p, ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(p_new_size < 0, ERR_INVALID_PARAMETER);
	return _p->array.resize(p_new_size);
}

void Array::clear() {
	ERR_FAIL_NULL(_p);
	_p->array.clear();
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
