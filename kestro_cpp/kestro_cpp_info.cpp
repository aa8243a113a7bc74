#include "kestro_cpp/kestro_cpp_info.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/videoio/registry.hpp>

#include <sstream>

namespace kestro {

std::string opencv_status_text() {
	std::ostringstream text;
	text << "=== OpenCV Build Information ===\n" << cv::getBuildInformation() << "\n\n";
	text << "=== Video I/O Backends ===\n";
	const bool has_ffmpeg = cv::videoio_registry::hasBackend(cv::CAP_FFMPEG);
	for (const cv::VideoCaptureAPIs backend : cv::videoio_registry::getBackends()) {
		text << "Backend: " << cv::videoio_registry::getBackendName(backend) << " | ID: " << int(backend)
			 << " | Built-in: " << (cv::videoio_registry::isBackendBuiltIn(backend) ? "YES" : "NO")
			 << " | Has: " << (has_ffmpeg ? "YES" : "NO") << "\n";
	}
	return text.str();
}

ZvStr KestroCppInfo::get_version() {
	return ZvStr("2.4.17");
}

ZvStr KestroCppInfo::get_opencv_status() {
	return ZvStr(opencv_status_text().c_str());
}

void KestroCppInfo::bind_members() {
	add_method("KestroCppInfo", describe_method<&KestroCppInfo::get_version>("get_version", {}));
	add_method("KestroCppInfo", describe_method<&KestroCppInfo::get_opencv_status>("get_opencv_status", {}));
}

} // namespace kestro
