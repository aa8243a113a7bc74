#pragma once

// ContainerTypeValidate: the element-type rule a typed container embeds. It
// decides whether a value may be stored, converting it in place where a strict
// conversion allows, and reports each refusal naming the operation and the
// container. A plain value; not synchronised.
//
// The script of an object element type is not held yet: no script type exists,
// so object elements are checked by class name only.

#include "core/string/string_name.h"
#include "core/variant/variant.h"

struct ContainerTypeValidate {
	Variant::Type type = Variant::NIL;
	StringName class_name;
	const char *container_name = "container";

	bool is_typed() const { return type != Variant::NIL; }
	// Whether p_variant may be stored; converts it in place where allowed, reports a refusal.
	bool validate(Variant &p_variant, const char *p_operation = "use") const;
	// The object part of validate: a null object or a matching class passes.
	bool _internal_validate_object(const Variant &p_variant, const char *p_operation) const;
	// Whether every value p_other admits is admitted here without conversion.
	bool includes_type(const ContainerTypeValidate &p_other) const;

	// A value of p_type built from p_value, for pairs Variant::can_convert_strict accepts.
	static Variant convert_strict(const Variant &p_value, Variant::Type p_type);

	bool operator==(const ContainerTypeValidate &p_other) const {
		return type == p_other.type && class_name == p_other.class_name;
	}
	bool operator!=(const ContainerTypeValidate &p_other) const { return !(*this == p_other); }
};
