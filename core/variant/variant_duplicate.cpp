#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

// Resources would be duplicated here as p_mode asks once the resource subsystem
// can copy them; until then every object is shared.
Variant Variant::recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	switch (type) {
		case DICTIONARY:
			return Variant(operator Dictionary().recursive_duplicate(p_deep, p_mode, p_recursion_count));
		case ARRAY:
			return Variant(operator Array().recursive_duplicate(p_deep, p_mode, p_recursion_count));
		default:
			if (is_packed_array_type(type)) {
				// A new holder over the same copy-on-write storage: writes through
				// the copy never reach the original.
				return visit_packed(type, [&]<typename E>() { return Variant(VariantInternal::get_packed<E>(*this)); });
			}
			return *this;
	}
}
