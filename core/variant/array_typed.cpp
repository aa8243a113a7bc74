// Array element type: setting it once and the defaults of typed growth.

#include "core/variant/array.h"

#include "core/string/node_path.h"
#include "core/variant/array_shared.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

void Array::set_typed(Variant::Type p_type, const StringName &p_class_name) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND_MSG(_p->array.size() > 0, "Type can only be set when array is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when array has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG(p_class_name != StringName() && p_type != Variant::OBJECT,
					  "Class names can only be set for type OBJECT");
	_p->typed.type = p_type;
	_p->typed.class_name = p_class_name;
	_p->typed.container_name = "TypedArray";
}

bool Array::is_typed() const {
	return _p->typed.is_typed();
}

bool Array::is_same_typed(const Array &p_other) const {
	return _p->typed == p_other._p->typed;
}

Variant::Type Array::get_typed_builtin() const {
	return _p->typed.type;
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

const ContainerTypeValidate &Array::get_typed() const {
	return _p->typed;
}

void Array::_fill_defaults(int p_from) {
	const Variant::Type type = _p->typed.type;
	if (type == Variant::NIL || type == Variant::OBJECT) {
		return;
	}
	Variant *write = _p->array.ptrw();
	for (int i = p_from; i < size(); i++) {
		write[i] = variant_default_of(type);
	}
}

Array::Array(const Array &p_from, Variant::Type p_type, const StringName &p_class_name) : Array() {
	set_typed(p_type, p_class_name);
	assign(p_from);
}

namespace {

String type_name(const ContainerTypeValidate &p_typed) {
	return Variant::get_type_name(p_typed.type);
}

// The first element of p_source that is neither null nor an object this type admits, or -1.
int first_misfit_object(const ContainerTypeValidate &p_typed, const Vector<Variant> &p_source) {
	for (int i = 0; i < int(p_source.size()); i++) {
		const Variant &element = p_source[i];
		if (element.get_type() == Variant::NIL) {
			continue;
		}
		if (element.get_type() != Variant::OBJECT || !p_typed._internal_validate_object(element, "assign")) {
			return i;
		}
	}
	return -1;
}

// Converts p_source element by element into r_result; the first element that
// cannot be converted, or -1.
int convert_all(const ContainerTypeValidate &p_typed, const Vector<Variant> &p_source, Vector<Variant> &r_result) {
	r_result.resize(p_source.size());
	Variant *write = r_result.ptrw();
	for (int i = 0; i < int(p_source.size()); i++) {
		const Variant &element = p_source[i];
		if (element.get_type() == p_typed.type) {
			write[i] = element;
		} else if (Variant::can_convert_strict(element.get_type(), p_typed.type)) {
			write[i] = ContainerTypeValidate::convert_strict(element, p_typed.type);
		} else {
			return i;
		}
	}
	return -1;
}

} // namespace

void Array::assign(const Array &p_array) {
	const ContainerTypeValidate &typed = _p->typed;
	const ContainerTypeValidate &source_typed = p_array._p->typed;
	const Vector<Variant> &source = p_array._p->array;
	const bool both_objects = typed.type == Variant::OBJECT && source_typed.type == Variant::OBJECT;
	if (typed == source_typed || !typed.is_typed() || (both_objects && typed.includes_type(source_typed))) {
		_p->array = source;
		return;
	}
	int bad = -1;
	if ((!source_typed.is_typed() && typed.type == Variant::OBJECT) ||
		(both_objects && source_typed.includes_type(typed))) {
		bad = first_misfit_object(typed, source);
		if (bad < 0) {
			_p->array = source;
			return;
		}
	} else {
		const bool convertible = !source_typed.is_typed() || Variant::can_convert_strict(source_typed.type, typed.type);
		if (typed.type == Variant::OBJECT || source_typed.type == Variant::OBJECT || !convertible) {
			ERR_FAIL_MSG(vformat("Cannot assign contents of \"Array[%s]\" to \"Array[%s]\".", type_name(source_typed),
								 type_name(typed)));
		}
		Vector<Variant> converted;
		bad = convert_all(typed, source, converted);
		if (bad < 0) {
			_p->array = converted;
			return;
		}
	}
	ERR_FAIL_MSG(vformat("Unable to convert array index %d from \"%s\" to \"%s\".", bad,
						 Variant::get_type_name(source[bad].get_type()), type_name(typed)));
}
