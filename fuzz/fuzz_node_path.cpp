// NodePath parsing of outside text (read as UTF-8), then the operations that
// walk a parsed path. A path reads back unchanged from its own text.

#include "fuzz/fuzz_setup.h"

#include "core/string/node_path.h"
#include "core/string/ustring.h"

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const String text = String::from_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	const NodePath path(text);
	const String written = path;
	FUZZ_CHECK(NodePath(written) == path);
	FUZZ_CHECK(NodePath(written).hash() == path.hash());

	const NodePath property = path.get_as_property_path();
	FUZZ_CHECK(NodePath(String(property)) == property);
	path.simplified();
	const int count = path.get_name_count() + path.get_subname_count();
	path.slice(count / 2);
	path.slice(-count, count / 2);
	if (path.is_absolute()) {
		path.rel_path_to(NodePath(text.substr(0, text.length() / 2)));
	}
	return 0;
}
