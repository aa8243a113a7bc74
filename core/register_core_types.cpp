#include "core/register_core_types.h"

#include "core/io/compression.h"
#include "core/io/file_access_encrypted.h"
#include "core/variant/variant.h"

void register_core_types() {
	Variant::register_operator_table();
}

void unregister_core_types() {
	FileAccessEncrypted::deinitialize();
	Compression::cleanup();
}
