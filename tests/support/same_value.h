#pragma once

#include "core/variant/variant.h"

// The exact equality tests hold results to: the same type and equal by
// Variant::hash_compare with NaN equal to NaN (nested values too); a FLOAT also
// carries the expected sign of zero (-0.0 is not 0.0); an Array or Dictionary
// also carries the same typing at the top.
bool same_value(const Variant &p_actual, const Variant &p_expected);
