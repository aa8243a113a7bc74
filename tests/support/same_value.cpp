#include "tests/support/same_value.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cmath>

bool same_value(const Variant &p_actual, const Variant &p_expected) {
	if (p_actual.get_type() != p_expected.get_type() || !p_actual.hash_compare(p_expected, 0, true)) {
		return false;
	}
	switch (p_expected.get_type()) {
		case Variant::FLOAT:
			return std::isnan(double(p_expected)) || std::signbit(double(p_actual)) == std::signbit(double(p_expected));
		case Variant::ARRAY:
			return Array(p_actual).is_same_typed(Array(p_expected));
		case Variant::DICTIONARY:
			return Dictionary(p_actual).is_same_typed(Dictionary(p_expected));
		default:
			return true;
	}
}
