#pragma once

// KestroCppInfo: the library's version and how its video library was built.

#include "kestro_cpp/binding/class_registry.h"

#include <string>

namespace kestro {

class KestroCppInfo : public ExtensionObject {
public:
	static ZvStr get_version();
	static ZvStr get_opencv_status();
	static void bind_members();
};

// The status text: OpenCV's build information, then one line per video back
// end of its registry.
std::string opencv_status_text();

} // namespace kestro
