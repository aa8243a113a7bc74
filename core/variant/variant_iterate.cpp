#include "core/variant/variant_setget.h"

#include "core/object/object.h"

// The for-loop protocol. The iterator is the caller's Variant: a number for
// ranges (int for int rows, float for float rows), a position for strings and
// arrays (int64 for PackedInt64Array, else read as int32), the key for a
// dictionary, and whatever an object's hooks keep.
namespace variant_iterate_local {

bool range_init(Variant &r_iter, double p_from, double p_to, double p_step) {
	r_iter = p_from;
	if (p_from == p_to) {
		return false;
	}
	return p_from < p_to ? p_step > 0 : p_step < 0;
}

bool range_init(Variant &r_iter, int64_t p_from, int64_t p_to, int64_t p_step) {
	r_iter = p_from;
	if (p_from == p_to) {
		return false;
	}
	return p_from < p_to ? p_step > 0 : p_step < 0;
}

template <typename T>
bool range_next(Variant &r_iter, T p_to, T p_step) {
	const T next = T(r_iter) + p_step;
	if ((p_step < 0 && next <= p_to) || (p_step > 0 && next >= p_to)) {
		return false;
	}
	r_iter = next;
	return true;
}

// Calls an object's iteration hook with the iterator in a one-element Array
// that the hook may change; a hook that resizes the Array or fails ends the
// loop as invalid.
bool call_object_hook(const Variant &p_object, const char *p_hook, Variant &r_iter, bool &r_valid) {
	Object *object = p_object.get_validated_object();
	if (!object) {
		r_valid = false;
		return false;
	}
	Array holder;
	holder.push_back(r_iter);
	const Variant argument = holder;
	const Variant *args[1] = {&argument};
	Callable::CallError error;
	const Variant result = object->callp(StringName(p_hook), args, 1, error);
	if (holder.size() != 1 || error.error != Callable::CallError::CALL_OK) {
		r_valid = false;
		return false;
	}
	r_iter = holder[0];
	return !result.is_zero();
}

template <typename E>
Variant packed_element(const Variant &p_base, int64_t p_index, bool &r_valid) {
	const Vector<E> &array = VariantInternal::get_packed<E>(p_base);
	if (p_index < 0 || p_index >= array.size()) {
		r_valid = false;
		return Variant();
	}
	return Variant(variant_storage_t<E>(array[p_index]));
}

// The position an iterator holds; a PackedInt64Array keeps 64 bits.
int64_t position_of(Variant::Type p_type, const Variant &p_iter) {
	return p_type == Variant::PACKED_INT64_ARRAY ? int64_t(p_iter) : int64_t(int32_t(p_iter));
}

} // namespace variant_iterate_local

bool Variant::iter_init(Variant &r_iter, bool &r_valid) const {
	using namespace variant_iterate_local;
	r_valid = true;
	switch (type) {
		case INT:
			r_iter = int64_t(0);
			return _data._int > 0;
		case FLOAT:
			r_iter = 0.0;
			return _data._float > 0;
		case VECTOR2: {
			const Vector2 &range = VariantInternal::get<Vector2>(*this);
			return range_init(r_iter, double(range.x), double(range.y), 1.0);
		}
		case VECTOR2I: {
			const Vector2i &range = VariantInternal::get<Vector2i>(*this);
			return range_init(r_iter, int64_t(range.x), int64_t(range.y), int64_t(1));
		}
		case VECTOR3: {
			const Vector3 &range = VariantInternal::get<Vector3>(*this);
			return range_init(r_iter, double(range.x), double(range.y), double(range.z));
		}
		case VECTOR3I: {
			const Vector3i &range = VariantInternal::get<Vector3i>(*this);
			return range_init(r_iter, int64_t(range.x), int64_t(range.y), int64_t(range.z));
		}
		case OBJECT:
			return call_object_hook(*this, "_iter_init", r_iter, r_valid);
		case DICTIONARY: {
			const Variant *first = VariantInternal::get<Dictionary>(*this).next();
			if (first) {
				r_iter = *first;
			}
			return first != nullptr;
		}
		default:
			if (type == STRING || type == ARRAY || is_packed_array_type(type)) {
				if (get_indexed_size() == 0) {
					return false;
				}
				r_iter = int64_t(0);
				return true;
			}
			r_valid = false;
			return false;
	}
}

bool Variant::iter_next(Variant &r_iter, bool &r_valid) const {
	using namespace variant_iterate_local;
	r_valid = true;
	switch (type) {
		case INT:
			return range_next<int64_t>(r_iter, _data._int, 1);
		case FLOAT:
			return range_next<double>(r_iter, _data._float, 1.0);
		case VECTOR2:
			return range_next<double>(r_iter, VariantInternal::get<Vector2>(*this).y, 1.0);
		case VECTOR2I:
			return range_next<int64_t>(r_iter, VariantInternal::get<Vector2i>(*this).y, 1);
		case VECTOR3: {
			const Vector3 &range = VariantInternal::get<Vector3>(*this);
			return range_next<double>(r_iter, range.y, range.z);
		}
		case VECTOR3I: {
			const Vector3i &range = VariantInternal::get<Vector3i>(*this);
			return range_next<int64_t>(r_iter, range.y, range.z);
		}
		case OBJECT:
			return call_object_hook(*this, "_iter_next", r_iter, r_valid);
		case DICTIONARY: {
			const Variant *next = VariantInternal::get<Dictionary>(*this).next(&r_iter);
			if (next) {
				r_iter = *next;
			}
			return next != nullptr;
		}
		default:
			if (type == STRING || type == ARRAY || is_packed_array_type(type)) {
				const int64_t next = position_of(type, r_iter) + 1;
				if (next >= int64_t(get_indexed_size())) {
					return false;
				}
				r_iter = next;
				return true;
			}
			r_valid = false;
			return false;
	}
}

Variant Variant::iter_get(const Variant &p_iter, bool &r_valid) const {
	using namespace variant_iterate_local;
	r_valid = true;
	switch (type) {
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I:
		case DICTIONARY:
			return p_iter;
		case OBJECT: {
			Object *object = get_validated_object();
			if (!object) {
				r_valid = false;
				return Variant();
			}
			const Variant *args[1] = {&p_iter};
			Callable::CallError error;
			const Variant result = object->callp(StringName("_iter_get"), args, 1, error);
			if (error.error != Callable::CallError::CALL_OK) {
				r_valid = false;
				return Variant();
			}
			return result;
		}
		default:
			break;
	}
	if (type == STRING || type == ARRAY) {
		bool oob = false;
		const Variant element = get_indexed(position_of(type, p_iter), r_valid, oob);
		// A negative position would count from the end: the loop never makes one.
		r_valid = r_valid && int32_t(p_iter) >= 0;
		return r_valid ? element : Variant();
	}
	if (is_packed_array_type(type)) {
		return visit_packed(type,
							[&]<typename E>() { return packed_element<E>(*this, position_of(type, p_iter), r_valid); });
	}
	r_valid = false;
	return Variant();
}
