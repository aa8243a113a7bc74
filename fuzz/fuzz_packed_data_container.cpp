// A packed data container's buffer from outside bytes: the root block is
// counted, looked up by a few keys and walked one level deep. Every read must
// stay inside the buffer, whatever its words claim.

#include "fuzz/fuzz_setup.h"

#include "core/io/packed_data_container.h"
#include "core/register_core_types.h"
#include "core/variant/variant.h"

FUZZ_SETUP_WITH_CORE_TYPES

namespace fuzz_packed_data_container_local {

// Every item of a for loop over p_base, and each item's own count.
void walk(const Variant &p_base) {
	Variant position;
	bool valid = true;
	int steps = 0;
	for (bool more = p_base.iter_init(position, valid); valid && more && steps < 256;
		 more = p_base.iter_next(position, valid), steps++) {
		const Variant item = p_base.iter_get(position, valid);
		if (PackedDataContainerRef *view = Object::cast_to<PackedDataContainerRef>(item.get_validated_object())) {
			view->size();
		}
	}
}

} // namespace fuzz_packed_data_container_local

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const int size = p_size > 1 << 16 ? 1 << 16 : int(p_size);
	Vector<uint8_t> bytes;
	bytes.resize(size);
	for (int i = 0; i < size; i++) {
		bytes.write[i] = p_data[i];
	}
	Ref<PackedDataContainer> container;
	container.instantiate();
	container->set("__data__", bytes);
	container->size();
	const Variant base(static_cast<Object *>(container.ptr()));
	const Variant keys[] = {0, 1, "key", 2.5};
	for (const Variant &key : keys) {
		bool valid = false;
		base.get(key, &valid);
	}
	fuzz_packed_data_container_local::walk(base);
	return 0;
}
