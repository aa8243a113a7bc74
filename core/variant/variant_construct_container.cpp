// Constructors of Array and the ten packed arrays.
//
// Array from a packed array and a packed array from an Array convert element by
// element (the one conversion of variant_array_conversion); copies share: an
// Array shares its record, a packed array its copy-on-write storage in a holder
// of its own.

#include "core/variant/variant_array_conversion.h"
#include "core/variant/variant_construct_internal.h"

namespace variant_construct_container_local {

template <typename T>
using Copy = VariantConstructFromArgs<&variant_construct_copy<T>>;

void refuse_argument(Callable::CallError &r_error, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
	r_error.argument = 0;
	r_error.expected = p_expected;
}

// To (Array or a packed array) from From (the other kind); the checked form
// accepts only a From argument.
template <typename To, typename From>
struct ConvertArrayKind {
	static Variant::Type get_base_type() { return variant_type_for<To>(); }
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return variant_type_for<From>(); }

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != variant_type_for<From>()) {
			refuse_argument(r_error, variant_type_for<From>());
			return;
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		*r_base = Variant(convert_from_array_like<To>(*p_args[0]));
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base, To(convert_from_array_like<To>(Variant(ptr_arg<From>(p_args[0])))));
	}
};

// Array(base, type, class_name, script): the elements of base in a new typed
// Array. The element type is read as a 32-bit unsigned number; script values are
// accepted and ignored while no script type exists.
struct TypedArrayFromBase {
	static constexpr Variant::Type TYPES[4] = {Variant::ARRAY, Variant::INT, Variant::STRING_NAME, Variant::NIL};
	static Variant::Type get_base_type() { return Variant::ARRAY; }
	static int get_argument_count() { return 4; }
	static Variant::Type get_argument_type(int p_argument) {
		return p_argument >= 0 && p_argument < 3 ? TYPES[p_argument] : Variant::NIL;
	}

	static Array build(const Array &p_base, int64_t p_type, const StringName &p_class_name) {
		return Array(p_base, Variant::Type(uint32_t(p_type)), p_class_name);
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type expected[3] = {Variant::ARRAY, Variant::INT, Variant::STRING_NAME};
		for (int i = 0; i < 3; i++) {
			const Variant::Type type = p_args[i]->get_type();
			if (type != expected[i] && !(i == 2 && type == Variant::STRING)) {
				r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
				r_error.argument = i;
				r_error.expected = expected[i];
				return;
			}
		}
		r_base = Variant(build(payload_of<Array>(*p_args[0]), payload_of<int64_t>(*p_args[1]), StringName(*p_args[2])));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		*r_base = Variant(build(payload_of<Array>(*p_args[0]), payload_of<int64_t>(*p_args[1]),
								payload_of<StringName>(*p_args[2])));
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base, Array(build(ptr_arg<Array>(p_args[0]), ptr_arg<int64_t>(p_args[1]),
											 ptr_arg<StringName>(p_args[2]))));
	}
};

template <typename Packed>
void add_array_from() {
	add_constructor<ConvertArrayKind<Array, Packed>>({"from"});
}

template <typename Packed>
void add_packed_constructors() {
	add_constructor<VariantConstructNoArgs<Packed>>({});
	add_constructor<Copy<Packed>>({"from"});
	add_constructor<ConvertArrayKind<Packed, Array>>({"from"});
}

} // namespace variant_construct_container_local

void register_container_constructors() {
	using namespace variant_construct_container_local;
	add_constructor<VariantConstructNoArgs<Array>>({});
	add_constructor<Copy<Array>>({"from"});
	add_constructor<TypedArrayFromBase>({"base", "type", "class_name", "script"});
	add_array_from<PackedByteArray>();
	add_array_from<PackedInt32Array>();
	add_array_from<PackedInt64Array>();
	add_array_from<PackedFloat32Array>();
	add_array_from<PackedFloat64Array>();
	add_array_from<PackedStringArray>();
	add_array_from<PackedVector2Array>();
	add_array_from<PackedVector3Array>();
	add_array_from<PackedColorArray>();
	add_array_from<PackedVector4Array>();

	add_packed_constructors<PackedByteArray>();
	add_packed_constructors<PackedInt32Array>();
	add_packed_constructors<PackedInt64Array>();
	add_packed_constructors<PackedFloat32Array>();
	add_packed_constructors<PackedFloat64Array>();
	add_packed_constructors<PackedStringArray>();
	add_packed_constructors<PackedVector2Array>();
	add_packed_constructors<PackedVector3Array>();
	add_packed_constructors<PackedColorArray>();
	add_packed_constructors<PackedVector4Array>();
}
