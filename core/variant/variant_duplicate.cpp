#include "core/variant/variant.h"

#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

namespace variant_duplicate_local {

// A resource is copied as the mode asks; any other object, and a resource
// nested in a container copied without a mode, stays shared. A freed object is
// never looked at: its value is kept as it is.
Variant duplicate_object(const Variant &p_value, bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) {
	if (p_mode == DEEP_DUPLICATE_NONE && p_recursion_count > 0) {
		return p_value;
	}
	const Resource *resource = Object::cast_to<Resource>(p_value.get_validated_object());
	if (!resource) {
		return p_value;
	}
	const Ref<Resource> copy =
			resource->duplicate_for_variant(p_deep, Resource::DeepDuplicateMode(p_mode), p_recursion_count);
	return Variant(copy.ptr());
}

} // namespace variant_duplicate_local

Variant Variant::recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	switch (type) {
		case OBJECT:
			return variant_duplicate_local::duplicate_object(*this, p_deep, p_mode, p_recursion_count);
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
