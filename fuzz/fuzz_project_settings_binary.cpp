// Binary project settings from outside: counts and lengths come from the input
// and are checked against what remains; values are decoded without objects.

#include "fuzz/fuzz_file_setup.h"

#include "core/config/project_settings.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_file_setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_write_input("project.binary", p_data, p_size);
	ProjectSettings settings;
	settings.setup(fuzz_file_folder(), "");
	List<PropertyInfo> list;
	settings._get_property_list(&list);
	for (const PropertyInfo &info : list) {
		FUZZ_CHECK(info.type != Variant::OBJECT);
	}
	return 0;
}
