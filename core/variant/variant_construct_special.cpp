// Constructors with checks of their own: Nil, Object, Callable and Signal from
// an object and a name, and the typed Dictionary; with the plain constructors of
// Callable, Signal and Dictionary, so that each type's list is registered here
// in order.
//
// A checked form that refuses an argument reports CALL_ERROR_CANNOT_CONVERT_ARGUMENT
// with the argument's index and expected type; what it leaves in the result is
// each constructor's own (see each one).

#include "core/variant/variant_construct_internal.h"

namespace variant_construct_special_local {

template <typename T>
using Copy = VariantConstructFromArgs<&variant_construct_copy<T>>;

void refuse(Callable::CallError &r_error, int p_argument, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
	r_error.argument = p_argument;
	r_error.expected = p_expected;
}

// The common static members of a constructor of p_base_type with arguments of the given types.
template <Variant::Type BASE, Variant::Type... ARGS>
struct SpecialConstructorShape {
	static constexpr Variant::Type TYPES[sizeof...(ARGS) + 1] = {ARGS..., Variant::NIL};
	static Variant::Type get_base_type() { return BASE; }
	static int get_argument_count() { return int(sizeof...(ARGS)); }
	static Variant::Type get_argument_type(int p_argument) {
		return p_argument >= 0 && p_argument < int(sizeof...(ARGS)) ? TYPES[p_argument] : Variant::NIL;
	}
};

struct NilNoArgs : SpecialConstructorShape<Variant::NIL> {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_base.clear();
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) { r_base->clear(); }
	static void ptr_construct(void *, const void **) { ERR_FAIL_MSG("Cannot ptrcall nil constructor"); }
};

struct NilFromNil : SpecialConstructorShape<Variant::NIL, Variant::NIL> {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			refuse(r_error, 0, Variant::NIL);
			return;
		}
		r_error.error = Callable::CallError::CALL_OK;
		r_base.clear();
	}
	static void validated_construct(Variant *r_base, const Variant **) { r_base->clear(); }
	static void ptr_construct(void *p_base, const void **) { memnew_placement(p_base, Variant); }
};

Variant null_object() {
	return Variant(static_cast<const Object *>(nullptr));
}

struct ObjectNoArgs : SpecialConstructorShape<Variant::OBJECT> {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_base = null_object();
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = null_object(); }
	static void ptr_construct(void *p_base, const void **) { *static_cast<Object **>(p_base) = nullptr; }
};

// Refusing a non-object leaves Nil in the result.
struct ObjectFromObject {
	static Variant::Type get_base_type() { return Variant::OBJECT; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_argument_type(int) { return Variant::OBJECT; }

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		switch (p_args[0]->get_type()) {
			case Variant::NIL:
				r_base = null_object();
				r_error.error = Callable::CallError::CALL_OK;
				break;
			case Variant::OBJECT:
				r_base = *p_args[0];
				r_error.error = Callable::CallError::CALL_OK;
				break;
			default:
				r_base.clear();
				refuse(r_error, 0, Variant::OBJECT);
		}
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) { *r_base = *p_args[0]; }
	static void ptr_construct(void *p_base, const void **p_args) {
		*static_cast<Object **>(p_base) = p_args[0] ? *static_cast<Object *const *>(p_args[0]) : nullptr;
	}
};

// Any argument gives a null object; only a non-Nil one is reported.
struct ObjectFromNil : SpecialConstructorShape<Variant::OBJECT, Variant::NIL> {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			refuse(r_error, 0, Variant::NIL);
		}
		r_base = null_object();
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = null_object(); }
	static void ptr_construct(void *p_base, const void **) { *static_cast<Object **>(p_base) = nullptr; }
};

// Reads the object and name arguments of Callable and Signal; the object's
// liveness is not examined. False after reporting a refusal.
bool read_object_and_name(const Variant **p_args, Callable::CallError &r_error, ObjectID &r_id, StringName &r_name) {
	const Variant &object = *p_args[0];
	if (object.get_type() != Variant::NIL && object.get_type() != Variant::OBJECT) {
		refuse(r_error, 0, Variant::OBJECT);
		return false;
	}
	const Variant &name = *p_args[1];
	if (name.get_type() != Variant::STRING_NAME && name.get_type() != Variant::STRING) {
		refuse(r_error, 1, Variant::STRING_NAME);
		return false;
	}
	r_id = object.get_type() == Variant::OBJECT ? VariantInternal::get_object(object).id : ObjectID();
	r_name = StringName(name);
	return true;
}

ObjectID payload_object_id(const Variant &p_object) {
	return p_object.get_type() == Variant::OBJECT ? VariantInternal::get_object(p_object).id : ObjectID();
}

const Object *ptr_object(const void *p_object) {
	return p_object ? *static_cast<const Object *const *>(p_object) : nullptr;
}

template <typename T>
struct ConstructFromObjectAndName
	: SpecialConstructorShape<variant_type_for<T>(), Variant::OBJECT, Variant::STRING_NAME> {
	static Variant::Type get_argument_type(int p_argument) {
		return p_argument == 0 ? Variant::OBJECT : Variant::STRING_NAME;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		ObjectID id;
		StringName name;
		if (read_object_and_name(p_args, r_error, id, name)) {
			store_in_variant(r_base, T(id, name));
		}
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_in_variant(*r_base, T(payload_object_id(*p_args[0]), payload_of<StringName>(*p_args[1])));
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base, T(ptr_object(p_args[0]), *static_cast<const StringName *>(p_args[1])));
	}
};

struct TypedDictionary
	: SpecialConstructorShape<Variant::DICTIONARY, Variant::DICTIONARY, Variant::INT, Variant::STRING_NAME,
							  Variant::NIL, Variant::INT, Variant::STRING_NAME, Variant::NIL> {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		for (int i : {0, 1, 2, 4, 5}) {
			if (p_args[i]->get_type() != TYPES[i]) {
				refuse(r_error, i, TYPES[i]);
				return;
			}
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const Dictionary result(payload_of<Dictionary>(*p_args[0]), type_of(payload_of<int64_t>(*p_args[1])),
								payload_of<StringName>(*p_args[2]), *p_args[3],
								type_of(payload_of<int64_t>(*p_args[4])), payload_of<StringName>(*p_args[5]),
								*p_args[6]);
		*r_base = Variant(result);
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base, Dictionary(ptr_arg<Dictionary>(p_args[0]), type_of(ptr_arg<int64_t>(p_args[1])),
											ptr_arg<StringName>(p_args[2]), ptr_arg<Variant>(p_args[3]),
											type_of(ptr_arg<int64_t>(p_args[4])), ptr_arg<StringName>(p_args[5]),
											ptr_arg<Variant>(p_args[6])));
	}
	static Variant::Type type_of(int64_t p_type) { return Variant::Type(uint32_t(p_type)); }
};

} // namespace variant_construct_special_local

void register_special_constructors() {
	using namespace variant_construct_special_local;
	add_constructor<NilNoArgs>({});
	add_constructor<NilFromNil>({"from"});

	add_constructor<ObjectNoArgs>({});
	add_constructor<ObjectFromObject>({"from"});
	add_constructor<ObjectFromNil>({"from"});

	add_constructor<VariantConstructNoArgs<Callable>>({});
	add_constructor<Copy<Callable>>({"from"});
	add_constructor<ConstructFromObjectAndName<Callable>>({"object", "method"});

	add_constructor<VariantConstructNoArgs<Signal>>({});
	add_constructor<Copy<Signal>>({"from"});
	add_constructor<ConstructFromObjectAndName<Signal>>({"object", "signal"});

	add_constructor<VariantConstructNoArgs<Dictionary>>({});
	add_constructor<Copy<Dictionary>>({"from"});
	add_constructor<TypedDictionary>(
			{"base", "key_type", "key_class_name", "key_script", "value_type", "value_class_name", "value_script"});
}
