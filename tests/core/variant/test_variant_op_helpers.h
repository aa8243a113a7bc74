#pragma once

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

struct OpOutcome {
	Variant value;
	bool valid = false;
};

// The plain evaluator through the dispatch.
inline OpOutcome apply_op(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	OpOutcome outcome;
	Variant::evaluate(p_op, p_a, p_b, outcome.value, outcome.valid);
	return outcome;
}

// The address of a Variant's raw value, as the pointer evaluators take it.
inline const void *raw_operand(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::NIL:
			return nullptr;
		case Variant::TRANSFORM2D:
			return &VariantInternal::get<Transform2D>(p_value);
		case Variant::AABB:
			return &VariantInternal::get<AABB>(p_value);
		case Variant::BASIS:
			return &VariantInternal::get<Basis>(p_value);
		case Variant::TRANSFORM3D:
			return &VariantInternal::get<Transform3D>(p_value);
		case Variant::PROJECTION:
			return &VariantInternal::get<Projection>(p_value);
		case Variant::OBJECT:
			return &VariantInternal::get_object(p_value).obj;
		default:
			if (is_packed_array_type(p_value.get_type())) {
				return visit_packed(p_value.get_type(), [&]<typename E>() -> const void * {
					return &VariantInternal::get_packed<E>(p_value);
				});
			}
			// Inline values start at the payload.
			return &VariantInternal::get<bool>(p_value);
	}
}
