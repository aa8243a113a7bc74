// The built-in methods the ten packed arrays share, in their registration
// order: get and set of every packed array first, then each type's block.
//
// An element argument is narrowed to the element type before it is used (a
// byte keeps the low 8 bits, a 32-bit float is rounded), so searches compare
// the stored value. Floats and vector components compare with plain IEEE
// equality and less-than: NaN is never found and never orders.

#include "core/variant/variant_method_bind.h"

#include <cstring>

namespace variant_call_packed_local {

// Less-than of the element types: numbers and text by their own operator, vectors
// and colours component by component, the first unequal pair deciding.
template <typename T>
bool element_less(const T &p_a, const T &p_b) {
	if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, String>) {
		return p_a < p_b;
	} else {
		constexpr int N = int(sizeof(T) / sizeof(float));
		static_assert(sizeof(T) == N * sizeof(float), "vector and colour elements hold only floats");
		float a[N];
		float b[N];
		memcpy(a, &p_a, sizeof(T));
		memcpy(b, &p_b, sizeof(T));
		for (int i = 0; i < N - 1; i++) {
			if (!(a[i] == b[i])) {
				return a[i] < b[i];
			}
		}
		return a[N - 1] < b[N - 1];
	}
}

template <typename T>
struct PackedElementComparator {
	bool operator()(const T &p_a, const T &p_b) const { return element_less(p_a, p_b); }
};

template <typename T>
struct PackedMethods {
	using A = Vector<T>;
	// Numbers are passed by value, so the argument is narrowed once when taken.
	using E = std::conditional_t<std::is_arithmetic_v<T>, T, const T &>;

	static T get(const A *p_instance, int64_t p_index) {
		ERR_FAIL_INDEX_V(p_index, p_instance->size(), T());
		return p_instance->get(p_index);
	}
	static void set(A *p_instance, int64_t p_index, E p_value) {
		ERR_FAIL_INDEX(p_index, p_instance->size());
		p_instance->set(p_index, p_value);
	}
	static int64_t size(const A &p_self) { return p_self.size(); }
	static bool is_empty(const A &p_self) { return p_self.is_empty(); }
	// True when the array could not grow.
	static bool push_back(A *p_self, E p_value) { return p_self->push_back(p_value) != OK; }
	static void append_array(A *p_self, const A &p_other) {
		// A reference of its own keeps the source alive when it is the instance.
		const A held = p_other;
		p_self->append_array(held);
	}
	static void remove_at(A *p_self, int64_t p_index) { p_self->remove_at(p_index); }
	static int64_t insert(A *p_self, int64_t p_pos, E p_value) { return int64_t(p_self->insert(p_pos, p_value)); }
	static void fill(A *p_self, E p_value) { p_self->fill(p_value); }
	// New places of number arrays are zero; the others get the element's default.
	static int64_t resize(A *p_self, int64_t p_size) {
		const int64_t old_size = p_self->size();
		const Error err = p_self->resize(p_size);
		if constexpr (std::is_arithmetic_v<T>) {
			if (err == OK && p_size > old_size) {
				memset(p_self->ptrw() + old_size, 0, size_t(p_size - old_size) * sizeof(T));
			}
		}
		return int64_t(err);
	}
	static void clear(A *p_self) { p_self->clear(); }
	static bool has(const A &p_self, E p_value) { return p_self.find(p_value) != -1; }
	static void reverse(A *p_self) { p_self->reverse(); }
	static A slice(const A &p_self, int64_t p_begin, int64_t p_end) { return p_self.slice(p_begin, p_end); }
	static PackedByteArray to_byte_array(const A &p_self);
	static void sort(A *p_self) { p_self->template sort_custom<PackedElementComparator<T>>(); }
	// The first index whose element is not less than (p_before) or greater than the value.
	static int64_t bsearch(const A &p_self, E p_value, bool p_before) {
		int64_t low = 0;
		int64_t high = p_self.size();
		const T *r = p_self.ptr();
		while (low < high) {
			const int64_t middle = (low + high) / 2;
			const bool go_right = p_before ? element_less(r[middle], p_value) : !element_less(p_value, r[middle]);
			if (go_right) {
				low = middle + 1;
			} else {
				high = middle;
			}
		}
		return low;
	}
	static A duplicate(const A &p_self) { return p_self; }
	static int64_t find(const A &p_self, E p_value, int64_t p_from) {
		const int64_t count = p_self.size();
		const int64_t from = p_from < 0 ? p_from + count : p_from;
		if (from < 0 || from >= count) {
			return -1;
		}
		return p_self.find(p_value, from);
	}
	static int64_t rfind(const A &p_self, E p_value, int64_t p_from) {
		const int64_t count = p_self.size();
		const int64_t from = p_from < 0 ? p_from + count : p_from;
		if (from < 0 || from >= count) {
			return -1;
		}
		const T *r = p_self.ptr();
		for (int64_t i = from; i >= 0; i--) {
			if (r[i] == p_value) {
				return i;
			}
		}
		return -1;
	}
	static int64_t count(const A &p_self, E p_value) {
		int64_t found = 0;
		for (const T &element : p_self) {
			found += element == p_value ? 1 : 0;
		}
		return found;
	}
	static bool erase(A *p_self, E p_value) { return p_self->erase(p_value); }
};

// Text elements are written as UTF-8, each followed by a zero byte; the others
// as their memory image.
template <typename T>
PackedByteArray PackedMethods<T>::to_byte_array(const A &p_self) {
	PackedByteArray bytes;
	if constexpr (std::is_same_v<T, String>) {
		for (const String &element : p_self) {
			bytes.append_array(element.to_utf8_buffer());
			bytes.push_back(0);
		}
	} else if (!p_self.is_empty() && bytes.resize(p_self.size() * int64_t(sizeof(T))) == OK) {
		memcpy(bytes.ptrw(), p_self.ptr(), size_t(bytes.size()));
	}
	return bytes;
}

template <typename T>
void register_access_rows() {
	using M = PackedMethods<T>;
	const BuiltinMethodRow rows[] = {{"get", bind_method<&M::get>}};
	register_builtin_method_rows(rows);
}

template <typename T>
void register_set_rows() {
	using M = PackedMethods<T>;
	const BuiltinMethodRow rows[] = {{"set", bind_method<&M::set>}};
	register_builtin_method_rows(rows);
}

// An older signature kept for extensions: the same body registered as not const.
template <auto F>
void register_non_const_twin(const char *p_name, const Vector<Variant> &p_defaults) {
	BuiltinMethodBinding binding = *bind_method<F>.first;
	binding.is_const = false;
	register_builtin_compat_method(p_name, binding, p_defaults);
}

template <typename T>
void register_common_rows() {
	using M = PackedMethods<T>;
	const BuiltinMethodRow head_rows[] = {
			{"size", bind_method<&M::size>},
			{"is_empty", bind_method<&M::is_empty>},
			{"push_back", bind_method<&M::push_back>},
			{"append", bind_method<&M::push_back>},
			{"append_array", bind_method<&M::append_array>},
			{"remove_at", bind_method<&M::remove_at>},
			{"insert", bind_method<&M::insert>},
			{"fill", bind_method<&M::fill>},
			{"resize", bind_method<&M::resize>},
			{"clear", bind_method<&M::clear>},
			{"has", bind_method<&M::has>},
			{"reverse", bind_method<&M::reverse>},
			{"slice", bind_method<&M::slice>, {INT32_MAX}},
	};
	register_builtin_method_rows(head_rows);
	if constexpr (!std::is_same_v<T, uint8_t>) {
		const BuiltinMethodRow rows[] = {{"to_byte_array", bind_method<&M::to_byte_array>}};
		register_builtin_method_rows(rows);
	}
	const BuiltinMethodRow tail_rows[] = {
			{"sort", bind_method<&M::sort>},		   {"bsearch", bind_method<&M::bsearch>, {true}},
			{"duplicate", bind_method<&M::duplicate>}, {"find", bind_method<&M::find>, {0}},
			{"rfind", bind_method<&M::rfind>, {-1}},   {"count", bind_method<&M::count>},
			{"erase", bind_method<&M::erase>},
	};
	register_builtin_method_rows(tail_rows);
	register_non_const_twin<&M::duplicate>("duplicate", {});
	register_non_const_twin<&M::bsearch>("bsearch", {true});
}

} // namespace variant_call_packed_local

void register_packed_array_builtin_methods() {
	using namespace variant_call_packed_local;
	// get and set head every packed array's list, registered in this name order.
	register_access_rows<uint8_t>();
	register_access_rows<Color>();
	register_access_rows<float>();
	register_access_rows<double>();
	register_access_rows<int32_t>();
	register_access_rows<int64_t>();
	register_access_rows<String>();
	register_access_rows<Vector2>();
	register_access_rows<Vector3>();
	register_access_rows<Vector4>();
	register_set_rows<uint8_t>();
	register_set_rows<Color>();
	register_set_rows<float>();
	register_set_rows<double>();
	register_set_rows<int32_t>();
	register_set_rows<int64_t>();
	register_set_rows<String>();
	register_set_rows<Vector2>();
	register_set_rows<Vector3>();
	register_set_rows<Vector4>();
	register_common_rows<uint8_t>();
	register_packed_byte_array_builtin_methods();
	register_common_rows<int32_t>();
	register_common_rows<int64_t>();
	register_common_rows<float>();
	register_common_rows<double>();
	register_common_rows<String>();
	register_common_rows<Vector2>();
	register_common_rows<Vector3>();
	register_common_rows<Color>();
	register_common_rows<Vector4>();
}
